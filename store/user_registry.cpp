#include "store/user_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "store/file_backing.h"
#include "store/tree_registry.h"

namespace zelquor::store {

namespace {

std::filesystem::path HomeDirectory(const char* home) {
    if (home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path UserStorePath(const char* xdgConfigHome, const char* home) {
    std::filesystem::path configHome;
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        configHome = xdgConfigHome;
    } else {
        configHome = HomeDirectory(home) / ".config";
    }
    return configHome / "zelquor" / "registry.reg";
}

std::filesystem::path DefaultUserStorePath() {
    return UserStorePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::unique_ptr<RegistryApi> OpenFileRegistry(const std::filesystem::path& file) {
    return std::make_unique<TreeRegistry>(std::make_unique<FileBacking>(file));
}

std::unique_ptr<RegistryApi> OpenUserRegistry() { return OpenFileRegistry(DefaultUserStorePath()); }

}  // namespace zelquor::store
