#pragma once

#include <memory>

#include "store/registry_api.h"

namespace zelquor::store {

// The registry calls served by the Windows registry itself, through advapi32's wide-character
// calls. Names and string data cross this interface as UTF-8 and are kept in the registry as
// UTF-16, so other programs read the same text; names or string data that are not valid UTF-8, or
// names holding a NUL, are refused with kErrorInvalidParameter rather than stored as a different
// name. HKEY_CURRENT_USER is the one root served.
std::unique_ptr<RegistryApi> OpenWindowsRegistry();

}  // namespace zelquor::store
