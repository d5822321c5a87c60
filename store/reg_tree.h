#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The keys and values of HKEY_CURRENT_USER in memory. Names compare without regard to case and
// keep the case they were first given; keys and values keep the order in which they appeared.
// The blank and comment lines a person wrote in the store file travel with the key or value
// they stood before, so that a write keeps them.

namespace zelquor::store {

struct RegValue {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    std::string linesBefore{};  // whole lines, each ending in '\n'
    std::string comment{};      // a "; ..." after the data on its line, or ""

    // The content: name, type and data.
    bool operator==(const RegValue& other) const {
        return name == other.name && type == other.type && data == other.data;
    }
};

class RegKey {
public:
    explicit RegKey(std::string name) : name_(std::move(name)) {}
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&&) = default;
    RegKey& operator=(RegKey&&) = default;

    const std::string& Name() const { return name_; }

    RegKey* FindSubkey(std::string_view name);
    const RegKey* FindSubkey(std::string_view name) const;
    // The existing subkey of that name, or a new one appended.
    RegKey& SubkeyFor(std::string_view name, bool* created = nullptr);
    const std::vector<std::unique_ptr<RegKey>>& Subkeys() const { return subkeys_; }

    const RegValue* FindValue(std::string_view name) const;
    RegValue* FindValue(std::string_view name);
    // Replaces the data of an existing value (keeping its name's case and its lines) or appends
    // a new value.
    RegValue& SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    bool DeleteValue(std::string_view name);
    const std::vector<RegValue>& Values() const { return values_; }

    // Whether the store file gave the key a section of its own, and the lines before it.
    bool Listed() const { return listed_; }
    const std::string& LinesBefore() const;
    void MarkListed(std::string_view linesBefore);

    // Same names (as stored), values and subkeys, in the same order.
    bool SameContentAs(const RegKey& other) const;

private:
    using NameIndex = std::unordered_map<std::string, std::size_t>;

    std::size_t FindValueIndex(std::string_view name) const;
    std::size_t FindSubkeyIndex(std::string_view name) const;

    std::string name_;
    std::vector<RegValue> values_;
    std::vector<std::unique_ptr<RegKey>> subkeys_;
    // Built only once a key has many values or subkeys: most keys have a few, and a scan of
    // those costs less memory than a hash table per key.
    std::unique_ptr<NameIndex> valueIndex_;
    std::unique_ptr<NameIndex> subkeyIndex_;
    std::unique_ptr<std::string> linesBefore_;
    bool listed_ = false;
};

class RegTree {
public:
    RegTree() : root_("HKEY_CURRENT_USER") {}

    RegKey& Root() { return root_; }
    const RegKey& Root() const { return root_; }

    const RegKey* Find(const std::vector<std::string>& path) const;
    RegKey* Find(const std::vector<std::string>& path);
    // Creates every missing key on the path; created tells whether the last one was new.
    RegKey& Create(const std::vector<std::string>& path, bool* created = nullptr);

    bool SameContentAs(const RegTree& other) const { return root_.SameContentAs(other.root_); }

    // Lines of the store file before its header and after its last key.
    std::string linesBeforeHeader;
    std::string linesAtEnd = "\n";

private:
    RegKey root_;
};

}  // namespace zelquor::store
