#include "store/default_registry.h"

#include "store/user_registry.h"

namespace zelquor::store {

std::unique_ptr<RegistryApi> OpenDefaultRegistry() { return OpenUserRegistry(); }

}  // namespace zelquor::store
