#include "store/reg_tree.h"

#include "store/key_path.h"

namespace zelquor::store {

namespace {

constexpr std::size_t kIndexFrom = 16;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <typename Items, typename NameOf>
std::size_t Lookup(const Items& items, const std::unordered_map<std::string, std::size_t>* index, std::string_view name,
                   NameOf nameOf) {
    if (index) {
        auto it = index->find(FoldName(name));
        return it == index->end() ? kNotFound : it->second;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (SameName(nameOf(items[i]), name)) return i;
    }
    return kNotFound;
}

// Starts the index once there are enough items for it to pay, and keeps it up to date.
template <typename Items, typename NameOf>
void NoteAppended(const Items& items, std::unique_ptr<std::unordered_map<std::string, std::size_t>>& index,
                  NameOf nameOf) {
    if (index) {
        index->emplace(FoldName(nameOf(items.back())), items.size() - 1);
    } else if (items.size() >= kIndexFrom) {
        index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < items.size(); ++i) index->emplace(FoldName(nameOf(items[i])), i);
    }
}

const std::string& ValueName(const RegValue& value) { return value.name; }
const std::string& KeyName(const std::unique_ptr<RegKey>& key) { return key->Name(); }

}  // namespace

std::size_t RegKey::FindValueIndex(std::string_view name) const {
    return Lookup(values_, valueIndex_.get(), name, ValueName);
}

std::size_t RegKey::FindSubkeyIndex(std::string_view name) const {
    return Lookup(subkeys_, subkeyIndex_.get(), name, KeyName);
}

RegKey* RegKey::FindSubkey(std::string_view name) {
    const std::size_t i = FindSubkeyIndex(name);
    return i == kNotFound ? nullptr : subkeys_[i].get();
}

const RegKey* RegKey::FindSubkey(std::string_view name) const { return const_cast<RegKey*>(this)->FindSubkey(name); }

RegKey& RegKey::SubkeyFor(std::string_view name, bool* created) {
    const std::size_t i = FindSubkeyIndex(name);
    if (created) *created = i == kNotFound;
    if (i != kNotFound) return *subkeys_[i];
    subkeys_.push_back(std::make_unique<RegKey>(std::string(name)));
    NoteAppended(subkeys_, subkeyIndex_, KeyName);
    return *subkeys_.back();
}

const RegValue* RegKey::FindValue(std::string_view name) const {
    const std::size_t i = FindValueIndex(name);
    return i == kNotFound ? nullptr : &values_[i];
}

RegValue* RegKey::FindValue(std::string_view name) {
    const std::size_t i = FindValueIndex(name);
    return i == kNotFound ? nullptr : &values_[i];
}

RegValue& RegKey::SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    if (RegValue* value = FindValue(name)) {
        value->type = type;
        value->data = std::move(data);
        return *value;
    }
    values_.push_back(RegValue{std::string(name), type, std::move(data)});
    NoteAppended(values_, valueIndex_, ValueName);
    return values_.back();
}

bool RegKey::DeleteValue(std::string_view name) {
    const std::size_t removed = FindValueIndex(name);
    if (removed == kNotFound) return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(removed));
    if (valueIndex_) {
        valueIndex_->erase(FoldName(name));
        for (auto& [folded, index] : *valueIndex_) {
            if (index > removed) --index;
        }
    }
    return true;
}

const std::string& RegKey::LinesBefore() const {
    static const std::string none;
    return linesBefore_ ? *linesBefore_ : none;
}

void RegKey::MarkListed(std::string_view linesBefore) {
    listed_ = true;
    if (linesBefore.empty()) return;
    if (!linesBefore_) linesBefore_ = std::make_unique<std::string>();
    linesBefore_->append(linesBefore);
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
