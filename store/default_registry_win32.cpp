#include "store/default_registry.h"

#include "store/win32_registry.h"

namespace zelquor::store {

std::unique_ptr<RegistryApi> OpenDefaultRegistry() { return OpenWindowsRegistry(); }

}  // namespace zelquor::store
