#include "store/tree_registry.h"

#include <iterator>
#include <cstring>
#include <limits>

#include "store/key_path.h"

namespace zelquor::store {

TreeRegistry::TreeRegistry(std::unique_ptr<TreeBacking> backing, EnvLookup environment)
    : backing_(std::move(backing)), environment_(std::move(environment)) {}

const TreeRegistry::OpenedKey* TreeRegistry::Lookup(RegHandle key) const {
    static const OpenedKey root{{}, ~0u};
    if (key == kHkeyCurrentUser) return &root;
    auto it = opened_.find(key);
    return it == opened_.end() ? nullptr : &it->second;
}

RegResult TreeRegistry::Resolve(RegHandle parent, std::string_view subKey, std::vector<std::string>& path,
                                std::uint32_t& parentAccess) const {
    const OpenedKey* base = Lookup(parent);
    if (!base) return kErrorInvalidHandle;
    std::vector<std::string> components;
    if (RegResult r = SplitKeyPath(subKey, components); r != kErrorSuccess) return r;
    if (base->path.size() + components.size() > kMaxKeyDepth) return kErrorInvalidParameter;
    path = base->path;
    path.insert(path.end(), std::make_move_iterator(components.begin()), std::make_move_iterator(components.end()));
    parentAccess = base->access;
    return kErrorSuccess;
}

RegHandle TreeRegistry::Remember(std::vector<std::string> path, std::uint32_t access) {
    RegHandle handle;
    do {
        handle = nextHandle_;
        nextHandle_ = nextHandle_ >= 0x7FFFFFF0u ? 0x100 : nextHandle_ + 4;
    } while (opened_.count(handle));
    opened_.emplace(handle, OpenedKey{std::move(path), access});
    return handle;
}

RegResult TreeRegistry::CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                                  std::uint32_t* disposition) {
    std::vector<std::string> path;
    std::uint32_t parentAccess = 0;
    if (RegResult r = Resolve(parent, subKey, path, parentAccess); r != kErrorSuccess) return r;

    const RegTree* tree = nullptr;
    if (RegResult r = backing_->Read(tree); r != kErrorSuccess) return r;
    bool created = false;
    if (!tree->Find(path)) {
        if (!(parentAccess & kKeyCreateSubKey)) return kErrorAccessDenied;
        RegResult r = backing_->Update([&](RegTree& t, bool& changed) {
            t.Create(path, &created);
            changed = created;
            return kErrorSuccess;
        });
        if (r != kErrorSuccess) return r;
    }
    if (disposition) *disposition = created ? kRegCreatedNewKey : kRegOpenedExistingKey;
    result = Remember(std::move(path), access);
    return kErrorSuccess;
}

RegResult TreeRegistry::OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) {
    std::vector<std::string> path;
    std::uint32_t parentAccess = 0;
    if (RegResult r = Resolve(parent, subKey, path, parentAccess); r != kErrorSuccess) return r;
    const RegTree* tree = nullptr;
    if (RegResult r = backing_->Read(tree); r != kErrorSuccess) return r;
    if (!tree->Find(path)) return kErrorFileNotFound;
    result = Remember(std::move(path), access);
    return kErrorSuccess;
}

RegResult TreeRegistry::QueryValue(RegHandle key, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                                   std::uint32_t& size) {
    const OpenedKey* opened = Lookup(key);
    if (!opened) return kErrorInvalidHandle;
    if (!(opened->access & kKeyQueryValue)) return kErrorAccessDenied;
    if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return r;
    const RegTree* tree = nullptr;
    if (RegResult r = backing_->Read(tree); r != kErrorSuccess) return r;
    const RegKey* regKey = tree->Find(opened->path);
    if (!regKey) return kErrorKeyDeleted;
    const RegValue* value = regKey->FindValue(valueName);
    if (!value) return kErrorFileNotFound;

    if (value->data.size() > std::numeric_limits<std::uint32_t>::max()) return kErrorRegistryIoFailed;
    const auto needed = static_cast<std::uint32_t>(value->data.size());
    type = value->type;
    if (data && size < needed) {
        size = needed;
        return kErrorMoreData;
    }
    if (data && needed > 0) std::memcpy(data, value->data.data(), needed);
    size = needed;
    return kErrorSuccess;
}

RegResult TreeRegistry::SetValue(RegHandle key, std::string_view valueName, std::uint32_t type,
                                 const std::uint8_t* data, std::uint32_t size) {
    const OpenedKey* opened = Lookup(key);
    if (!opened) return kErrorInvalidHandle;
    if (!(opened->access & kKeySetValue)) return kErrorAccessDenied;
    if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return r;
    if (!data && size > 0) return kErrorInvalidParameter;
    // Like the registry, count a terminating zero that the given size left out but that directly
    // follows string data.
    const bool isString = type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
    if (isString && size > 0 && size < std::numeric_limits<std::uint32_t>::max() && data[size - 1] != 0 &&
        data[size] == 0) {
        ++size;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    return backing_->Update([&](RegTree& tree, bool& changed) {
        RegKey* regKey = tree.Find(opened->path);
        if (!regKey) return kErrorKeyDeleted;
        regKey->SetValue(valueName, type, std::move(bytes));
        changed = true;
        return kErrorSuccess;
    });
}

RegResult TreeRegistry::DeleteValue(RegHandle key, std::string_view valueName) {
    const OpenedKey* opened = Lookup(key);
    if (!opened) return kErrorInvalidHandle;
    if (!(opened->access & kKeySetValue)) return kErrorAccessDenied;
    return backing_->Update([&](RegTree& tree, bool& changed) {
        RegKey* regKey = tree.Find(opened->path);
        if (!regKey) return kErrorKeyDeleted;
        changed = regKey->DeleteValue(valueName);
        return changed ? kErrorSuccess : kErrorFileNotFound;
    });
}

RegResult TreeRegistry::CloseKey(RegHandle key) {
    if (key == kHkeyCurrentUser) return kErrorSuccess;
    return opened_.erase(key) ? kErrorSuccess : kErrorInvalidHandle;
}

std::uint32_t TreeRegistry::ExpandEnvironmentStrings(std::string_view source, char* destination,
                                                     std::uint32_t destinationSize) {
    const std::string expanded = ExpandEnvironmentReferences(source, environment_);
    if (expanded.size() >= std::numeric_limits<std::uint32_t>::max()) return 0;
    const auto needed = static_cast<std::uint32_t>(expanded.size() + 1);
    if (destination && destinationSize >= needed) {
        std::memcpy(destination, expanded.data(), expanded.size());
        destination[expanded.size()] = '\0';
    }
    return needed;
}

}  // namespace zelquor::store
