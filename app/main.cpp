#include <cstdio>

#include <QApplication>

#include "app/display_check.h"
#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/qt/qt_form.h"

int main(int argc, char** argv) {
    using namespace zelquor;
    if (const auto problem = app::MissingDisplayMessage(argc > 0 ? argv[0] : "zelquor")) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    QApplication application(argc, argv);
    auto form = platform::qt::createForm(app::frmmainDefinition());
    app::frmmain window(*form);
    window.Form_Load();
    form->show();
    return application.exec();
}
