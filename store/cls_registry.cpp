#include "store/cls_registry.h"

#include <algorithm>
#include <vector>

#include "store/numbered_error.h"
#include "store/store_failure_text.h"
#include "store/store_log.h"
#include "store/default_registry.h"

namespace zelquor::store {

namespace {

constexpr std::uint32_t kFirstQueryBufferSize = 1024;

// An open key, closed exactly once: by Close() or else when it goes out of scope.
class OpenedKey {
public:
    OpenedKey(RegistryApi& api, RegHandle handle) : api_(api), handle_(handle) {}
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    ~OpenedKey() {
        if (open_) api_.CloseKey(handle_);
    }
    RegHandle Handle() const { return handle_; }
    RegResult Close() {
        open_ = false;
        return api_.CloseKey(handle_);
    }

private:
    RegistryApi& api_;
    RegHandle handle_;
    bool open_ = true;
};

RegHandle AsHandle(std::int32_t hKey) { return static_cast<RegHandle>(hKey); }

std::vector<std::uint8_t> LittleEndianBytes(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::int32_t LittleEndianLong(const std::vector<std::uint8_t>& buffer) {
    std::uint32_t bits = 0;
    const std::size_t count = std::min<std::size_t>(4, buffer.size());
    for (std::size_t i = 0; i < count; ++i) bits |= std::uint32_t{buffer[i]} << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// The first count bytes as text; a value too short for its type gives "".
std::string TextOf(const std::vector<std::uint8_t>& buffer, std::uint32_t size, std::uint32_t dropped) {
    if (size < dropped) return {};
    return std::string(reinterpret_cast<const char*>(buffer.data()), size - dropped);
}

RegResult Store(RegistryApi& api, RegHandle key, const std::string& name, std::uint32_t type,
                const std::vector<std::uint8_t>& data) {
    return api.SetValue(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
}

// Says in the store's log why a call failed: what was asked, where, and the store's words.
void LogFailure(const RegistryApi& api, const char* what, const std::string& key, const std::string& value,
                RegResult code) {
    if (!StoreLogIsOn()) return;
    std::string reason = api.LastFailureText();
    if (reason.empty())
        reason = code == kErrorFileNotFound ? "there is no such key or value" : StoreFailureReason(code);
    std::string line = std::string(what) + " " + key + "\\" + value;
    if (const std::string location = api.Location(); !location.empty()) line += " in " + location;
    LogStore(line + ": " + reason + " (" + std::to_string(code) + ")");
}

}  // namespace

clsRegistry::clsRegistry() : api_(OpenDefaultRegistry()) {}

clsRegistry::clsRegistry(std::shared_ptr<RegistryApi> api) : api_(std::move(api)) {}

bool clsRegistry::SetRegistryValue(std::int32_t hKey, std::string KeyName, std::string ValueName, Variant Value,
                                   std::int32_t& /*valueType*/, const std::int32_t& Flag) {
    lastStoreFailure_ = kErrorSuccess;
    lastStoreFailureText_.clear();
    lastStoreCreatedKey_ = false;
    RegHandle handle = 0;
    std::uint32_t disposition = 0;  // only for telling the user what a failed store changed
    if (RegResult r = api_->CreateKey(AsHandle(hKey), KeyName, kKeyAllAccessNoStandardRights, handle, &disposition);
        r != kErrorSuccess) {
        lastStoreFailure_ = r;
        lastStoreFailureText_ = api_->LastFailureText();
        LogFailure(*api_, "storing", KeyName, ValueName, r);
        return false;
    }
    lastStoreCreatedKey_ = disposition == kRegCreatedNewKey;
    OpenedKey key(*api_, handle);

    RegResult stored;
    switch (Value.Kind()) {
    case VariantKind::Integer:
        stored = Store(*api_, handle, ValueName, kRegDword, LittleEndianBytes(Value.AsInteger()));
        break;
    case VariantKind::Long:
        stored = Store(*api_, handle, ValueName, kRegDword, LittleEndianBytes(Value.AsLong()));
        break;
    case VariantKind::Byte:
        stored = Store(*api_, handle, ValueName, kRegDword, LittleEndianBytes(Value.AsByte()));
        break;
    case VariantKind::String: {
        const std::string& text = Value.AsString();
        std::vector<std::uint8_t> data(text.begin(), text.end());
        std::uint32_t type = kRegSz;
        if (Flag == 1) type = kRegExpandSz;
        if (Flag == 2) type = kRegMultiSz;
        data.push_back(0);
        if (type == kRegMultiSz) data.push_back(0);
        stored = Store(*api_, handle, ValueName, type, data);
        break;
    }
    case VariantKind::ByteArray:
        if (Value.AsByteArray().empty()) throw SubscriptOutOfRangeError();
        stored = Store(*api_, handle, ValueName, kRegBinary, Value.AsByteArray());
        break;
    default: return false;  // a kind the registry has no type for: nothing is stored
    }
    if (stored != kErrorSuccess) {
        lastStoreFailureText_ = api_->LastFailureText();
        LogFailure(*api_, "storing", KeyName, ValueName, stored);
    }
    key.Close();
    lastStoreFailure_ = stored;
    return stored == kErrorSuccess;
}

Variant clsRegistry::GetRegistryValue(std::int32_t hKey, std::string KeyName, std::string ValueName,
                                      const std::optional<Variant>& DefaultValue) {
    Variant defaultResult = DefaultValue.value_or(Variant());
    RegHandle handle = 0;
    if (RegResult opened = api_->OpenKey(AsHandle(hKey), KeyName, kKeyRead, handle); opened != kErrorSuccess) {
        LogFailure(*api_, "reading", KeyName, ValueName, opened);
        return defaultResult;
    }
    OpenedKey key(*api_, handle);

    std::vector<std::uint8_t> buffer(kFirstQueryBufferSize, 0);
    std::uint32_t size = kFirstQueryBufferSize;
    std::uint32_t type = 0;
    RegResult result = api_->QueryValue(handle, ValueName, type, buffer.data(), size);
    if (result == kErrorMoreData) {
        buffer.assign(size, 0);
        result = api_->QueryValue(handle, ValueName, type, buffer.data(), size);
    }
    if (result != kErrorSuccess) {
        LogFailure(*api_, "reading", KeyName, ValueName, result);
        return defaultResult;
    }
    size = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(buffer.size()));

    Variant answer;
    switch (type) {
    case kRegSz: answer = Variant::String(TextOf(buffer, size, 1)); break;
    case kRegExpandSz: answer = Variant::String(ExpandEnvStrings(TextOf(buffer, size, 1))); break;
    case kRegDword: answer = Variant::Long(LittleEndianLong(buffer)); break;
    case kRegDwordBigEndian: answer = Variant::Long(SwapByteOrder(LittleEndianLong(buffer))); break;
    case kRegMultiSz: answer = Variant::String(TextOf(buffer, size, 2)); break;
    default:
        buffer.resize(size);
        answer = Variant::ByteArray(std::move(buffer));
        break;
    }
    key.Close();
    return answer;
}

bool clsRegistry::DeleteRegistryValueOrKey(std::int32_t hKey, const std::string& RegKeyName,
                                           const std::string& ValueName) {
    RegHandle handle = 0;
    if (RegResult opened = api_->OpenKey(AsHandle(hKey), RegKeyName, kKeyAllAccessNoStandardRights, handle);
        opened != kErrorSuccess) {
        LogFailure(*api_, "deleting", RegKeyName, ValueName, opened);
        return false;
    }
    OpenedKey key(*api_, handle);
    const RegResult deleted = api_->DeleteValue(handle, ValueName);
    if (deleted != kErrorSuccess) LogFailure(*api_, "deleting", RegKeyName, ValueName, deleted);
    const RegResult closed = key.Close();
    if (closed != kErrorSuccess) LogFailure(*api_, "closing the key after deleting", RegKeyName, ValueName, closed);
    return deleted == kErrorSuccess && closed == kErrorSuccess;
}

std::string clsRegistry::ExpandEnvStrings(const std::string& text) {
    const std::uint32_t needed = api_->ExpandEnvironmentStrings(text, nullptr, 0);
    if (needed == 0) throw InvalidArgumentError();
    std::vector<char> destination(needed, '\0');
    api_->ExpandEnvironmentStrings(text, destination.data(), needed);
    return std::string(destination.data(), needed - 1);
}

std::int32_t clsRegistry::SwapByteOrder(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24));
}

}  // namespace zelquor::store
