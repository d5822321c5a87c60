#pragma once

#include <filesystem>
#include <memory>

#include "store/registry_api.h"

namespace zelquor::store {

// $XDG_CONFIG_HOME/zelquor/registry.reg, or ~/.config/zelquor/registry.reg when XDG_CONFIG_HOME
// is unset, empty or not absolute. Null arguments stand for unset variables; with no usable home
// either, the user database's home directory is used.
std::filesystem::path UserStorePath(const char* xdgConfigHome, const char* home);
std::filesystem::path DefaultUserStorePath();  // from the process environment

// The registry calls served by the .reg file at file (created on the first write).
std::unique_ptr<RegistryApi> OpenFileRegistry(const std::filesystem::path& file);

// The per-user store at DefaultUserStorePath().
std::unique_ptr<RegistryApi> OpenUserRegistry();

}  // namespace zelquor::store
