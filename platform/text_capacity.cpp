#include "platform/text_capacity.h"

namespace zelquor::platform {

namespace {
bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }
// Four-byte sequences lie beyond the Basic Multilingual Plane: a surrogate pair in UTF-16.
std::size_t UnitsOfCharacterStartingWith(unsigned char byte) { return byte >= 0xF0 ? 2 : 1; }
}  // namespace

std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8)
        if (StartsCharacter(c)) units += UnitsOfCharacterStartingWith(c);
    return units;
}

std::string_view FirstUtf16Units(std::string_view utf8, std::size_t units) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!StartsCharacter(c)) continue;
        used += UnitsOfCharacterStartingWith(c);
        if (used > units) return utf8.substr(0, i);
    }
    return utf8;
}

}  // namespace zelquor::platform
