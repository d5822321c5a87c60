#include <gtest/gtest.h>

#include "colour/colour_long.h"

using namespace zelquor::colour;

namespace {

struct TakeApartCase {
    ColorLong value;
    int red, green, blue;
};

class TakeApart : public testing::TestWithParam<TakeApartCase> {};

TEST_P(TakeApart, SplitsBySignedTruncatingDivision) {
    const auto& c = GetParam();
    EXPECT_EQ(RedOf(c.value), c.red);
    EXPECT_EQ(GreenOf(c.value), c.green);
    EXPECT_EQ(BlueOf(c.value), c.blue);
}

INSTANTIATE_TEST_SUITE_P(Colours, TakeApart,
                         testing::Values(TakeApartCase{0, 0, 0, 0}, TakeApartCase{8388863, 255, 0, 128},
                                         TakeApartCase{789258, 10, 11, 12}, TakeApartCase{16777215, 255, 255, 255},
                                         // The button-face system colour: not its low bytes (15, 0, 0) but 15, 1, 1.
                                         TakeApartCase{static_cast<ColorLong>(0x8000000Fu), 15, 1, 1},
                                         TakeApartCase{static_cast<ColorLong>(0x80000005u), 5, 1, 1},
                                         TakeApartCase{-1, 255, 0, 0}));

TEST(Compose, IsTheInverseOfTakingApartForEveryComponentValue) {
    for (int c = 0; c <= 255; ++c) {
        const ColorLong v = ComposeColour(c, 255 - c, (c * 7) % 256);
        EXPECT_EQ(RedOf(v), c);
        EXPECT_EQ(GreenOf(v), 255 - c);
        EXPECT_EQ(BlueOf(v), (c * 7) % 256);
    }
}

TEST(Compose, SaturatedTakesComponentsAbove255As255) {
    EXPECT_EQ(ComposeColourSaturated(455, 256, 255), 16777215);
    EXPECT_EQ(ComposeColourSaturated(300, 0, 10), ComposeColour(255, 0, 10));
    EXPECT_EQ(ComposeColourSaturated(0, 0, 0), 0);
}

}  // namespace
