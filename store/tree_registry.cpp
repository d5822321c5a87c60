#include "store/tree_registry.h"

#include <iterator>

#include "store/key_path.h"

namespace zelquor::store {

TreeRegistry::TreeRegistry(std::unique_ptr<TreeBacking> backing, EnvLookup environment)
    : backing_(std::move(backing)), environment_(std::move(environment)) {}

const TreeRegistry::OpenedKey* TreeRegistry::Lookup(RegHandle key) const {
    static const OpenedKey root{{}, ~0u};
    if (key == kHkeyCurrentUser) return &root;
    return opened_.Find(key);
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
    result = opened_.Add(OpenedKey{std::move(path), access});
    return kErrorSuccess;
}

RegResult TreeRegistry::OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) {
    std::vector<std::string> path;
    std::uint32_t parentAccess = 0;
    if (RegResult r = Resolve(parent, subKey, path, parentAccess); r != kErrorSuccess) return r;
    const RegTree* tree = nullptr;
    if (RegResult r = backing_->Read(tree); r != kErrorSuccess) return r;
    if (!tree->Find(path)) return kErrorFileNotFound;
    result = opened_.Add(OpenedKey{std::move(path), access});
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
    return AnswerQuery(value->type, value->data.data(), value->data.size(), type, data, size);
}

RegResult TreeRegistry::SetValue(RegHandle key, std::string_view valueName, std::uint32_t type,
                                 const std::uint8_t* data, std::uint32_t size) {
    const OpenedKey* opened = Lookup(key);
    if (!opened) return kErrorInvalidHandle;
    if (!(opened->access & kKeySetValue)) return kErrorAccessDenied;
    if (RegResult r = CheckValueName(valueName); r != kErrorSuccess) return r;
    if (!data && size > 0) return kErrorInvalidParameter;
    size = CountedSize(type, data, size);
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
    return opened_.Remove(key) ? kErrorSuccess : kErrorInvalidHandle;
}

std::uint32_t TreeRegistry::ExpandEnvironmentStrings(std::string_view source, char* destination,
                                                     std::uint32_t destinationSize) {
    return AnswerExpansion(ExpandEnvironmentReferences(source, environment_), destination, destinationSize);
}

}  // namespace zelquor::store
