#include "colour/text_forms.h"

#include <charconv>
#include <cstdio>

namespace zelquor::colour {

std::string DecimalText(long long value) { return std::to_string(value); }

std::string HexByte(const std::string& componentText) {
    long long number = 0;
    std::from_chars(componentText.data(), componentText.data() + componentText.size(), number);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(number));
    std::string hex = digits;
    while (hex.size() <= 1) hex.insert(hex.begin(), '0');
    return hex;
}

std::string RgbForm(const std::string& red, const std::string& green, const std::string& blue) {
    return "RGB(" + red + ", " + green + ", " + blue + ")";
}

std::string HtmlForm(const std::string& red, const std::string& green, const std::string& blue) {
    return "#" + HexByte(red) + HexByte(green) + HexByte(blue);
}

ComponentTexts ComponentTextsOf(ColorLong colour) {
    return {DecimalText(RedOf(colour)), DecimalText(GreenOf(colour)), DecimalText(BlueOf(colour))};
}

}  // namespace zelquor::colour
