#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The keys and values of HKEY_CURRENT_USER in memory. Names compare without regard to case and
// keep the case they were first given; keys and values keep the order in which they appeared.

namespace zelquor::store {

struct RegValue {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const RegValue&) const = default;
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
    // Replaces the data of an existing value (keeping its name's case) or appends a new value.
    void SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    bool DeleteValue(std::string_view name);
    const std::vector<RegValue>& Values() const { return values_; }

    // Same names (as stored), values and subkeys, in the same order.
    bool SameContentAs(const RegKey& other) const;

private:
    std::string name_;
    std::vector<RegValue> values_;
    std::unordered_map<std::string, std::size_t> valueIndex_;
    std::vector<std::unique_ptr<RegKey>> subkeys_;
    std::unordered_map<std::string, std::size_t> subkeyIndex_;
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

private:
    RegKey root_;
};

}  // namespace zelquor::store
