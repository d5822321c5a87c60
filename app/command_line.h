#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelquor::app {

// What the program's own options ask for. Every other argument is left for the toolkit.
struct CommandLine {
    bool help = false;
    std::optional<std::string> winePrefix;      // --wine-prefix DIR or --wine-prefix=DIR
    std::string error;                          // "" when the options were understood
    std::vector<std::string> toolkitArguments;  // the program's name first, then what is not ours
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text: how to run the program and where it stores, ending with the store now chosen.
std::string HelpText(const std::string& chosenStore);

}  // namespace zelquor::app
