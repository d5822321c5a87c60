#include "store/reg_tree.h"

#include "store/key_path.h"

namespace zelquor::store {

RegKey* RegKey::FindSubkey(std::string_view name) {
    auto it = subkeyIndex_.find(FoldName(name));
    return it == subkeyIndex_.end() ? nullptr : subkeys_[it->second].get();
}

const RegKey* RegKey::FindSubkey(std::string_view name) const {
    return const_cast<RegKey*>(this)->FindSubkey(name);
}

RegKey& RegKey::SubkeyFor(std::string_view name, bool* created) {
    auto [it, inserted] = subkeyIndex_.try_emplace(FoldName(name), subkeys_.size());
    if (inserted) subkeys_.push_back(std::make_unique<RegKey>(std::string(name)));
    if (created) *created = inserted;
    return *subkeys_[it->second];
}

const RegValue* RegKey::FindValue(std::string_view name) const {
    auto it = valueIndex_.find(FoldName(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

void RegKey::SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    auto [it, inserted] = valueIndex_.try_emplace(FoldName(name), values_.size());
    if (inserted) {
        values_.push_back(RegValue{std::string(name), type, std::move(data)});
    } else {
        RegValue& value = values_[it->second];
        value.type = type;
        value.data = std::move(data);
    }
}

bool RegKey::DeleteValue(std::string_view name) {
    auto it = valueIndex_.find(FoldName(name));
    if (it == valueIndex_.end()) return false;
    const std::size_t removed = it->second;
    valueIndex_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [folded, index] : valueIndex_) {
        if (index > removed) --index;
    }
    return true;
}

bool RegKey::SameContentAs(const RegKey& other) const {
    if (name_ != other.name_ || values_ != other.values_) return false;
    if (subkeys_.size() != other.subkeys_.size()) return false;
    for (std::size_t i = 0; i < subkeys_.size(); ++i) {
        if (!subkeys_[i]->SameContentAs(*other.subkeys_[i])) return false;
    }
    return true;
}

const RegKey* RegTree::Find(const std::vector<std::string>& path) const {
    const RegKey* key = &root_;
    for (const std::string& name : path) {
        key = key->FindSubkey(name);
        if (!key) return nullptr;
    }
    return key;
}

RegKey* RegTree::Find(const std::vector<std::string>& path) {
    return const_cast<RegKey*>(static_cast<const RegTree*>(this)->Find(path));
}

RegKey& RegTree::Create(const std::vector<std::string>& path, bool* created) {
    RegKey* key = &root_;
    bool last = false;
    for (const std::string& name : path) key = &key->SubkeyFor(name, &last);
    if (created) *created = last;
    return *key;
}

}  // namespace zelquor::store
