#pragma once

#include <filesystem>
#include <memory>

#include "store/registry_api.h"

namespace zelquor::store {

// $XDG_CONFIG_HOME/zelquor/registry.reg, or ~/.config/zelquor/registry.reg when XDG_CONFIG_HOME
// is unset, empty or not absolute. Null arguments stand for unset variables. With no absolute
// HOME either, the home directory of the user database's entry is used, and with none there the
// path is empty: a store at an empty path answers kErrorPathNotFound to every call.
std::filesystem::path UserStorePath(const char* xdgConfigHome, const char* home,
                                    const char* userDatabaseHome = nullptr);
std::filesystem::path DefaultUserStorePath();  // from the process environment

// The registry calls served by the .reg file at file (created on the first write).
std::unique_ptr<RegistryApi> OpenFileRegistry(const std::filesystem::path& file);

// The per-user store at DefaultUserStorePath().
std::unique_ptr<RegistryApi> OpenUserRegistry();

}  // namespace zelquor::store
