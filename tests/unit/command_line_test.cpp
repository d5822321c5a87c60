#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

using zelquor::app::ParseCommandLine;

namespace {

zelquor::app::CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zelquor");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, OurOptionsAreTakenAndTheRestIsLeftForTheToolkit) {
    struct Case {
        std::vector<const char*> arguments;
        bool help;
        std::optional<std::string> winePrefix;
        bool error;
        std::vector<std::string> toolkit;
    };
    const Case cases[] = {
        {{}, false, std::nullopt, false, {"zelquor"}},
        {{"--help"}, true, std::nullopt, false, {"zelquor"}},
        {{"-h"}, true, std::nullopt, false, {"zelquor"}},
        {{"--wine-prefix", "/games/pfx"}, false, "/games/pfx", false, {"zelquor"}},
        {{"--wine-prefix=/a b/pfx"}, false, "/a b/pfx", false, {"zelquor"}},
        {{"-platform", "xcb", "--wine-prefix", "p", "-display", ":3"},
         false,
         "p",
         false,
         {"zelquor", "-platform", "xcb", "-display", ":3"}},
        {{"--wine-prefix"}, false, std::nullopt, true, {"zelquor"}},
        {{"--wine-prefix="}, false, std::nullopt, true, {"zelquor"}},
        {{"--wine-prefixes"}, false, std::nullopt, false, {"zelquor", "--wine-prefixes"}},
    };
    for (const auto& c : cases) {
        const auto line = Parse(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.winePrefix, c.winePrefix) << what;
        EXPECT_EQ(!line.error.empty(), c.error) << what;
        EXPECT_EQ(line.toolkitArguments, c.toolkit) << what;
    }
}

TEST(CommandLine, HelpSaysWhereTheColourGoesNow) {
    const std::string help = zelquor::app::HelpText("the Wine prefix /home/u/.wine (WINEPREFIX)");
    for (const char* part : {"--wine-prefix DIR", "WINEPREFIX", "~/.wine", "registry.reg", "WINE ",
                             "Now: the Wine prefix /home/u/.wine (WINEPREFIX)\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
