#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QLoggingCategory>
#include <QString>

#include "app/command_line.h"
#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/qt/display_check.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/screen_choice.h"
#include "store/store_choice.h"
#include "store/store_log.h"

// Why the store failed to read or store, off unless the user turns it on:
// QT_LOGGING_RULES="zelquor.store.info=true".
Q_LOGGING_CATEGORY(storeLog, "zelquor.store", QtWarningMsg)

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
    const app::CommandLine line = app::ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "zelquor: %s\nTry 'zelquor --help'.\n", line.error.c_str());
        return 2;
    }
    store::SetStoreLog([](const std::string& line) { qCInfo(storeLog).noquote() << QString::fromStdString(line); });
    // Where the colour goes is chosen once, here, and kept for the whole run.
    const store::StoreChoice storeChoice = store::ChooseStore(line.winePrefix);
    if (line.help) {
        std::fputs(app::HelpText(store::DescribeStore(storeChoice)).c_str(), stdout);
        return 0;
    }

    // What is not ours is Qt's; QApplication keeps these for its whole life.
    std::vector<char*> toolkitArgv;
    for (const auto& argument : line.toolkitArguments) toolkitArgv.push_back(const_cast<char*>(argument.c_str()));
    int toolkitArgc = static_cast<int>(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);

    // On a Wayland session the window lives on XWayland: staying on top at a fixed place needs X11.
    if (const auto asked = platform::qt::platformToAskFor(platform::qt::environmentSession(),
                                                          UserChoseQtPlatform(toolkitArgc, toolkitArgv.data())))
        setenv("QT_QPA_PLATFORM", asked->c_str(), 1);
    if (const auto problem = platform::qt::MissingDisplayMessage(argc > 0 ? argv[0] : "zelquor")) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    QApplication application(toolkitArgc, toolkitArgv.data());
    auto form = platform::qt::createForm(app::frmmainDefinition());
    app::frmmain window(*form, [&storeChoice] {
        return std::make_unique<store::clsRegistry>(std::shared_ptr<store::RegistryApi>(store::OpenStore(storeChoice)));
    });
    window.Form_Load();
    form->show();
    return form->run();
}
