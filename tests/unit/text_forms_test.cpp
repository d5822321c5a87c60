/*
 * Checks the text forms of a colour: HexByte pads a decimal text to two upper-case hex digits,
 * RgbForm and HtmlForm join the component texts that ComponentTextsOf takes from a ComposeColour
 * result, and DecimalText writes the whole colour as one signed number.
 */
#include <gtest/gtest.h>

#include "colour/text_forms.h"

using namespace zelquor::colour;

namespace {

// Each case is a decimal input and its two hex digits, e.g. 171 is 10 × 16 + 11, so "AB".
TEST(HexByte, PadsToTwoUpperCaseDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "00"}, {"9", "09"}, {"10", "0A"}, {"15", "0F"}, {"16", "10"}, {"171", "AB"}, {"254", "FE"}, {"255", "FF"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HexByte(in), out) << in;
}

struct FormsCase {
    int red, green, blue;
    const char *rgb, *html, *decimal;
};

TEST(TextForms, ShowTheComponentsInDecimalAndHexAndTheColourAsOneNumber) {
    // The decimal is red in the low byte: 10 + 11 × 256 + 12 × 65536 = 789258.
    const FormsCase cases[] = {
        {0, 0, 0, "RGB(0, 0, 0)", "#000000", "0"},
        {255, 0, 128, "RGB(255, 0, 128)", "#FF0080", "8388863"},
        {10, 11, 12, "RGB(10, 11, 12)", "#0A0B0C", "789258"},
        {255, 255, 255, "RGB(255, 255, 255)", "#FFFFFF", "16777215"},
    };
    for (const auto& c : cases) {
        const auto texts = ComponentTextsOf(ComposeColour(c.red, c.green, c.blue));
        EXPECT_EQ(RgbForm(texts.red, texts.green, texts.blue), c.rgb);
        EXPECT_EQ(HtmlForm(texts.red, texts.green, texts.blue), c.html);
        EXPECT_EQ(DecimalText(ComposeColour(c.red, c.green, c.blue)), c.decimal);
    }
}

TEST(TextForms, SystemColourDecimalIsSigned) {
    // 0x8000000F read as a signed 32-bit number is -2147483648 + 15 = -2147483633.
    EXPECT_EQ(DecimalText(static_cast<ColorLong>(0x8000000Fu)), "-2147483633");
    const auto texts = ComponentTextsOf(static_cast<ColorLong>(0x8000000Fu));
    EXPECT_EQ(RgbForm(texts.red, texts.green, texts.blue), "RGB(15, 1, 1)");
    EXPECT_EQ(HtmlForm(texts.red, texts.green, texts.blue), "#0F0101");
}

}  // namespace
