#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelquor::store {

// Bytes read as UTF-16LE text, two to a character, decoded to UTF-8. An odd last byte is not
// a character and is dropped; an unpaired surrogate becomes U+FFFD.
std::string Utf16LeBytesToUtf8(const std::vector<std::uint8_t>& bytes);

}  // namespace zelquor::store
