#include "store/store_choice.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "store/posix_wine.h"
#include "store/user_registry.h"
#include "store/wine_prefix_registry.h"

namespace zelquor::store {

namespace {

// Wine drops the slashes at the end of a prefix's name.
std::filesystem::path WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

StoreChoice ChooseStore(const std::optional<std::string>& winePrefixOption, const StoreEnvironment& environment) {
    if (winePrefixOption) {
        std::filesystem::path path = WithoutTrailingSlashes(*winePrefixOption);
        if (!path.empty() && path.is_relative()) {
            std::error_code ignored;
            const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
            if (!absolute.empty()) path = absolute;
        }
        return {StoreChoice::Kind::WinePrefix, path, "--wine-prefix"};
    }
    if (environment.winePrefix && environment.winePrefix[0] != '\0') {
        return {StoreChoice::Kind::WinePrefix, WithoutTrailingSlashes(environment.winePrefix), "WINEPREFIX"};
    }
    if (environment.home && environment.home[0] == '/') {
        const std::filesystem::path wine = std::filesystem::path(environment.home) / ".wine";
        if (CheckPrefix(wine) == PrefixState::Prefix) return {StoreChoice::Kind::WinePrefix, wine, "~/.wine"};
    }
    return {StoreChoice::Kind::OwnFile, UserStorePath(environment.xdgConfigHome, environment.home), ""};
}

StoreChoice ChooseStore(const std::optional<std::string>& winePrefixOption) {
    // Wine takes the home folder from HOME, else from the user database.
    const char* home = std::getenv("HOME");
    if (!home) {
        const passwd* entry = ::getpwuid(::getuid());
        if (entry) home = entry->pw_dir;
    }
    StoreChoice choice =
        ChooseStore(winePrefixOption, {std::getenv("WINEPREFIX"), home, std::getenv("XDG_CONFIG_HOME")});
    if (choice.kind == StoreChoice::Kind::OwnFile) choice.path = DefaultUserStorePath();
    return choice;
}

std::unique_ptr<RegistryApi> OpenStore(const StoreChoice& choice) {
    if (choice.kind == StoreChoice::Kind::OwnFile) return OpenFileRegistry(choice.path);
    const char* wine = std::getenv("WINE");
    return OpenWinePrefixRegistry({choice.path, wine ? wine : "", kWineRunBound});
}

std::string DescribeStore(const StoreChoice& choice) {
    if (choice.kind == StoreChoice::Kind::WinePrefix) {
        return "\"Change The Color\" stores in the Wine prefix " + choice.path.string() + " (chosen by " +
               choice.chosenBy + ")";
    }
    if (choice.path.empty()) return "\"Change The Color\" has nowhere to store: there is no home folder";
    return "\"Change The Color\" stores in " + choice.path.string() +
           " (no Wine prefix: none named with --wine-prefix or WINEPREFIX, and ~/.wine is none)";
}

}  // namespace zelquor::store
