#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "store/registry_api.h"

// Where "Change The Color" stores, chosen once at start-up: a Wine prefix when the user names one
// or has one, else our own file.

namespace zelquor::store {

struct StoreChoice {
    enum class Kind { WinePrefix, OwnFile };
    Kind kind = Kind::OwnFile;
    std::filesystem::path path;  // the prefix's folder, or our own .reg file
    std::string chosenBy;        // "--wine-prefix", "WINEPREFIX", "~/.wine", or "" for our own file
};

// Null pointers stand for unset variables.
struct StoreEnvironment {
    const char* winePrefix = nullptr;
    const char* home = nullptr;
    const char* xdgConfigHome = nullptr;
};

// In this order: the --wine-prefix option; WINEPREFIX; ~/.wine when it is a Wine prefix; else our
// own file. A prefix that is named (option or variable) stays the choice even when it does not
// exist or is no prefix: the store then says so at every call, and nothing is stored elsewhere.
// A relative option is taken from the current folder, as any file argument; WINEPREFIX is kept
// as it is, and Wine, which refuses a relative one, is not run with it. An empty WINEPREFIX is
// unset, as Wine takes it.
StoreChoice ChooseStore(const std::optional<std::string>& winePrefixOption, const StoreEnvironment& environment);
StoreChoice ChooseStore(const std::optional<std::string>& winePrefixOption);  // the process environment

// The store the choice names. A prefix store runs the Wine named by the WINE variable ("wine" from
// PATH when unset), as winetricks does.
std::unique_ptr<RegistryApi> OpenStore(const StoreChoice& choice);

// One line for --help and the window: where "Change The Color" stores, and what chose it.
std::string DescribeStore(const StoreChoice& choice);

}  // namespace zelquor::store
