#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "store/registry_api.h"

// What every store behind RegistryApi does alike, whatever keeps its values: the registry on
// Windows, our file store, a Wine prefix's registry.

namespace zelquor::store {

// The types whose data are text: UTF-8 through RegistryApi, UTF-16 in the registry itself.
bool IsStringType(std::uint32_t type);

// The size of string data to store: like the registry's own calls, a size that leaves out a
// terminating zero which directly follows the data counts it (data must then be readable one
// byte beyond size). Other types keep their size.
std::uint32_t CountedSize(std::uint32_t type, const std::uint8_t* data, std::uint32_t size);

// A query's answer copied to the caller as QueryValue promises: with no buffer, success and the
// size; with one too small, kErrorMoreData and the size needed; else the data and their size.
RegResult AnswerQuery(std::uint32_t storedType, const std::uint8_t* answer, std::size_t answerSize, std::uint32_t& type,
                      std::uint8_t* data, std::uint32_t& size);

// An expansion copied as ExpandEnvironmentStrings promises: answers the characters needed with
// the terminating NUL, and writes them only when destinationSize holds them all; 0 when the
// expansion is too long to count.
std::uint32_t AnswerExpansion(std::string_view expanded, char* destination, std::uint32_t destinationSize);

// Open keys by number. Our handles are 32-bit numbers, whatever a store keeps behind them; a
// number is not given again while its key is open, and never collides with HKEY_CURRENT_USER.
template <typename Key>
class OpenKeys {
public:
    RegHandle Add(Key key) {
        RegHandle handle;
        do {
            handle = next_;
            next_ = next_ >= kLast ? kFirst : next_ + 4;
        } while (keys_.count(handle) || handle == kHkeyCurrentUser);
        keys_.emplace(handle, std::move(key));
        return handle;
    }

    Key* Find(RegHandle handle) {
        auto it = keys_.find(handle);
        return it == keys_.end() ? nullptr : &it->second;
    }
    const Key* Find(RegHandle handle) const {
        auto it = keys_.find(handle);
        return it == keys_.end() ? nullptr : &it->second;
    }

    bool Remove(RegHandle handle) { return keys_.erase(handle) != 0; }

    auto begin() { return keys_.begin(); }
    auto end() { return keys_.end(); }
    auto begin() const { return keys_.begin(); }
    auto end() const { return keys_.end(); }

private:
    static constexpr RegHandle kFirst = 0x100;
    static constexpr RegHandle kLast = 0x7FFFFFF0u;

    std::unordered_map<RegHandle, Key> keys_;
    RegHandle next_ = kFirst;
};

}  // namespace zelquor::store
