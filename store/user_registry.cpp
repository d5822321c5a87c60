#include "store/user_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "store/file_backing.h"
#include "store/tree_registry.h"

namespace zelquor::store {

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

}  // namespace

std::filesystem::path UserStorePath(const char* xdgConfigHome, const char* home, const char* userDatabaseHome) {
    std::filesystem::path configHome;
    if (IsAbsolute(xdgConfigHome)) {
        configHome = xdgConfigHome;
    } else if (IsAbsolute(home)) {
        configHome = std::filesystem::path(home) / ".config";
    } else if (IsAbsolute(userDatabaseHome)) {
        configHome = std::filesystem::path(userDatabaseHome) / ".config";
    } else {
        // Kept nowhere, rather than under whatever the current folder happens to be.
        return {};
    }
    return configHome / "zelquor" / "registry.reg";
}

std::filesystem::path DefaultUserStorePath() {
    const passwd* entry = ::getpwuid(::geteuid());
    return UserStorePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), entry ? entry->pw_dir : nullptr);
}

std::unique_ptr<RegistryApi> OpenFileRegistry(const std::filesystem::path& file) {
    return std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(file));
}

std::unique_ptr<RegistryApi> OpenUserRegistry() { return OpenFileRegistry(DefaultUserStorePath()); }

}  // namespace zelquor::store
