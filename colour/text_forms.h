#pragma once

#include <string>

#include "colour/colour_long.h"

namespace zelquor::colour {

// Decimal text of an integer: a minus sign for negatives, no padding, no separators.
std::string DecimalText(long long value);

// A component carried as its decimal text, as a number again (the round trip is
// lossless for 0..255).
int ComponentOfText(const std::string& componentText);

// Two-digit upper-case hexadecimal of a component given as its decimal text
// ("255" gives "FF", "9" gives "09"). Longer results are returned as they are.
std::string HexByte(const std::string& componentText);

// "RGB(r, g, b)" from the three component texts.
std::string RgbForm(const std::string& red, const std::string& green, const std::string& blue);

// "#RRGGBB" from the three component texts, red first.
std::string HtmlForm(const std::string& red, const std::string& green, const std::string& blue);

// The three components of a colour as decimal texts.
struct ComponentTexts {
    std::string red, green, blue;
};
ComponentTexts ComponentTextsOf(ColorLong colour);

}  // namespace zelquor::colour
