#include "colour/text_forms.h"

#include <charconv>
#include <cstdio>

namespace zelquor::colour {

std::string DecimalText(long long value) { return std::to_string(value); }

int ComponentOfText(const std::string& componentText) {
    int number = 0;
    std::from_chars(componentText.data(), componentText.data() + componentText.size(), number);
    return number;
}

std::string HexByte(const std::string& componentText) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(ComponentOfText(componentText)));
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
