#pragma once

#include <cstddef>
#include <string_view>

namespace zelquor::platform {

// What a text box holds at most, in UTF-16 units, on every backend: the classic single-line edit
// box's own limit. A longer text is cut to it, so a text of exactly this length may have been cut.
inline constexpr std::size_t kTextBoxCapacity = 32767;

// The number of UTF-16 units that UTF-8 text takes (a byte that starts no sequence counts as one).
std::size_t Utf16Units(std::string_view utf8);

// The longest start of utf8 that fits in `units` UTF-16 units and ends between two characters (a
// character beyond the Basic Multilingual Plane is kept whole or not at all).
std::string_view FirstUtf16Units(std::string_view utf8, std::size_t units);

}  // namespace zelquor::platform
