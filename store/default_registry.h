#pragma once

#include <memory>

#include "store/registry_api.h"

namespace zelquor::store {

// The store clsRegistry uses when it is given none: the registry itself on Windows, the per-user
// .reg file elsewhere.
std::unique_ptr<RegistryApi> OpenDefaultRegistry();

}  // namespace zelquor::store
