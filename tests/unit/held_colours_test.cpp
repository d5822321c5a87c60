#include <gtest/gtest.h>

#include "colour/held_colours.h"

using namespace zelquor::colour;

namespace {

TEST(PushHeldColor, NewestFirstOldestFallsOut) {
    HeldColors list{};
    PushHeldColor(list, 11);
    EXPECT_EQ(list, (HeldColors{11, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (ColorLong c = 12; c <= 21; ++c) PushHeldColor(list, c);  // eleven in all
    EXPECT_EQ(list, (HeldColors{21, 20, 19, 18, 17, 16, 15, 14, 13, 12}));
}

TEST(PushHeldColor, KeepsDuplicatesAndSystemColoursAsGiven) {
    HeldColors list{};
    const auto buttonFace = static_cast<ColorLong>(0x8000000Fu);
    PushHeldColor(list, buttonFace);
    PushHeldColor(list, 5);
    PushHeldColor(list, 5);
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[1], 5);
    EXPECT_EQ(list[2], buttonFace);
}

TEST(HeldColourSlots, TenEqualSlotsAcrossTheStrip) {
    HeldColors list{};
    for (ColorLong c = 1; c <= 10; ++c) PushHeldColor(list, c);
    const auto slots = HeldColourSlots(list, 130.0f, 13.0f);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].x1, 13.0f * static_cast<float>(i));
        EXPECT_EQ(slots[i].x2, 13.0f * static_cast<float>(i + 1));
        EXPECT_EQ(slots[i].y2, 13.0f);
        EXPECT_EQ(slots[i].colour, list[i]);
    }
    EXPECT_EQ(HeldColourSlots(list, 130.0f, 12.5f)[0].y2, 12.0f);
}

}  // namespace
