#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/registry_api.h"
#include "store/variant.h"

namespace zelquor::store {

// Stores, reads and deletes single registry values. Every operation opens its own key and closes
// it before it answers, errors included. Registry failures are not errors: the operations answer
// false or the default result. Names and string data are UTF-8.
class clsRegistry {
public:
    // Served by the per-user store.
    clsRegistry();
    explicit clsRegistry(std::shared_ptr<RegistryApi> api);

    // Creates KeyName (and every missing key on its path) below hKey and stores Value there:
    // 16-bit, 32-bit and byte values as REG_DWORD; strings as REG_SZ, or REG_EXPAND_SZ when Flag
    // is 1, or REG_MULTI_SZ (NUL-separated inside Value) when Flag is 2; byte arrays as
    // REG_BINARY. valueType is not read. Any other kind stores nothing and answers false. An
    // empty byte array throws error 9 once the key exists.
    bool SetRegistryValue(std::int32_t hKey, std::string KeyName, std::string ValueName, Variant Value,
                          std::int32_t& valueType, const std::int32_t& Flag = 0);

    // The stored value converted by its type, or DefaultValue (empty when left out) when the key
    // or value cannot be read. Throws error 5 when environment references cannot be expanded.
    Variant GetRegistryValue(std::int32_t hKey, std::string KeyName, std::string ValueName,
                             const std::optional<Variant>& DefaultValue = std::nullopt);

    // Deletes one value (an empty name: the key's default value); never deletes the key.
    bool DeleteRegistryValueOrKey(std::int32_t hKey, const std::string& RegKeyName, const std::string& ValueName);

    // For telling the user why a store failed and where: the code of the registry call that made
    // the last SetRegistryValue answer false (0 after one that answered true) and the store's
    // words for it, taken at that call ("" when it had none), and where the values are kept (""
    // when there is nothing to name).
    RegResult LastStoreFailure() const { return lastStoreFailure_; }
    // True when the last SetRegistryValue created its key, whatever became of the value.
    bool LastStoreCreatedKey() const { return lastStoreCreatedKey_; }
    std::string StoreLocation() const { return api_->Location(); }
    const std::string& LastStoreFailureText() const { return lastStoreFailureText_; }
    bool CallsMayWait() const { return api_->CallsMayWait(); }

private:
    std::string ExpandEnvStrings(const std::string& text);
    static std::int32_t SwapByteOrder(std::int32_t value);

    std::shared_ptr<RegistryApi> api_;
    RegResult lastStoreFailure_ = kErrorSuccess;
    std::string lastStoreFailureText_;
    bool lastStoreCreatedKey_ = false;
};

}  // namespace zelquor::store
