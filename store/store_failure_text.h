#pragma once

#include <string>

#include "store/registry_api.h"

namespace zelquor::store {

// Why a store failed, as one sentence for the user (no final full stop).
std::string StoreFailureReason(RegResult result);

}  // namespace zelquor::store
