#pragma once

#include <cstdint>
#include <string_view>

namespace zelquor::store {

// The typed colour number as a 32-bit integer: blanks (spaces, tabs) around it are ignored, then
// an optional sign, decimal digits with an optional fraction and an optional exponent ("1e3").
// A fraction rounds to the nearest integer, halves to the even one; the rounding is exact however
// many digits the text has. Throws NumberedError 13 "Type mismatch" for empty or non-numeric text
// and 6 "Overflow" outside -2147483648..2147483647. Linear in the text's length.
std::int32_t TextToLong(std::string_view text);

}  // namespace zelquor::store
