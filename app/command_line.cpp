#include "app/command_line.h"

#include <string_view>

namespace zelquor::app {

namespace {
constexpr std::string_view kWinePrefixOption = "--wine-prefix";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    if (argc > 0) line.toolkitArguments.emplace_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::optional<std::string> prefix;
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            continue;
        }
        if (argument == kWinePrefixOption) {
            if (i + 1 < argc) prefix = argv[++i];
        } else if (argument.starts_with(kWinePrefixOption) && argument[kWinePrefixOption.size()] == '=') {
            prefix = std::string(argument.substr(kWinePrefixOption.size() + 1));
        } else {
            line.toolkitArguments.emplace_back(argument);
            continue;
        }
        if (!prefix || prefix->empty())
            line.error = "--wine-prefix needs the folder of a Wine prefix";
        else
            line.winePrefix = std::move(prefix);
    }
    return line;
}

std::string HelpText(const std::string& chosenStore) {
    return "Usage: zelquor [--wine-prefix DIR]\n"
           "Picks the colour of the text you type in the Internet Gaming Zone chat rooms and stores it,\n"
           "with \"Change The Color\", as FontColor under\n"
           "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat.\n"
           "\n"
           "Where it stores, the first of these that is given:\n"
           "  --wine-prefix DIR   the registry of the Wine prefix DIR, where the chat client runs\n"
           "  WINEPREFIX=DIR      the same, from the environment\n"
           "  ~/.wine             when that folder is a Wine prefix\n"
           "  otherwise           its own file, $XDG_CONFIG_HOME/zelquor/registry.reg\n"
           "                      (~/.config/zelquor/registry.reg)\n"
           "A prefix's registry is read and changed through Wine; WINE names a Wine that is not on PATH.\n"
           "\n"
           "Now: " +
           chosenStore + "\n";
}

}  // namespace zelquor::app
