#pragma once

#include <array>
#include <string_view>

#include "colour/colour_long.h"

namespace zelquor::colour {

// A preset button's colour, kept as the text a click puts in Text3 and as the
// number it gives the swatch and the button's face; the two always agree.
struct PresetColour {
    std::string_view button;
    std::string_view decimalText;
    ColorLong value;
};

inline constexpr std::array<PresetColour, 16> kPresetColours = {{
    {"Command1", "1022550", 0x000F9A56},
    {"Command2", "16737792", 0x00FF6600},
    {"Command3", "25512", 0x000063A8},
    {"Command4", "3368499", 0x00336633},
    {"Command5", "5112153", 0x004E0159},
    {"Command6", "223206", 0x000367E6},
    {"Command7", "13959189", 0x00D50015},
    {"Command8", "7421376", 0x00713DC0},
    {"Command9", "7496657", 0x007263D1},
    {"Command10", "6711680", 0x00666980},
    {"Command11", "204156", 0x00031D7C},
    {"Command12", "2001032", 0x001E8888},
    {"Command13", "65535", 0x0000FFFF},
    {"Command14", "14599634", 0x00DEC5D2},
    {"Command15", "16749202", 0x00FF9292},
    {"Command16", "16777215", 0x00FFFFFF},
}};

}  // namespace zelquor::colour
