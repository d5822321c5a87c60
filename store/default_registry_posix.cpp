#include "store/default_registry.h"

#include <optional>

#include "store/store_choice.h"

namespace zelquor::store {

std::unique_ptr<RegistryApi> OpenDefaultRegistry() { return OpenStore(ChooseStore(std::nullopt)); }

}  // namespace zelquor::store
