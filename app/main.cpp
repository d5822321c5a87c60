#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/qt/display_check.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/screen_choice.h"

namespace {
// Qt's own ways of choosing its platform: the environment or -platform.
bool UserChoseQtPlatform(int argc, char** argv) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace zelquor;
    // On a Wayland session the window lives on XWayland: staying on top at a fixed place needs X11.
    if (const auto asked =
            platform::qt::platformToAskFor(platform::qt::environmentSession(), UserChoseQtPlatform(argc, argv)))
        setenv("QT_QPA_PLATFORM", asked->c_str(), 1);
    if (const auto problem = platform::qt::MissingDisplayMessage(argc > 0 ? argv[0] : "zelquor")) {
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
