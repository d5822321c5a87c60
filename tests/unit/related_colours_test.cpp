#include <gtest/gtest.h>

#include <optional>

#include "colour/related_colours.h"

using namespace zelquor::colour;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }
Rgb RgbOf(ColorLong v) { return {RedOf(v), GreenOf(v), BlueOf(v)}; }

struct RangeCase {
    ColorLong base;
    int below, above;
};

TEST(RelatedRange, MidTonesGetTheWholeWindowElseTheDarkestOrBrightestComponentPlacesIt) {
    const RangeCase cases[] = {
        {ComposeColour(100, 100, 100), 100, 100},  // every component 100 to 155: lowest
        {ComposeColour(155, 155, 155), 100, 100},  // and highest
        {ComposeColour(128, 128, 128), 100, 100},
        {ComposeColour(99, 200, 200), 99, 101},   // a component below 100 wins over a bright one
        {ComposeColour(156, 100, 100), 101, 99},  // none below 100, one above 155: the brightest decides
        {ComposeColour(255, 200, 150), 200, 0},
        {ComposeColour(0, 0, 0), 0, 200},
        {static_cast<ColorLong>(0x8000000Fu), 1, 199},  // the system colour comes apart as 15, 1, 1
    };
    for (const auto& c : cases) {
        std::int16_t below = -7, above = -7;
        RelatedRange(c.base, below, above);
        EXPECT_EQ(below, c.below) << RgbOf(c.base);
        EXPECT_EQ(above, c.above) << RgbOf(c.base);
    }
}

struct BandsCase {
    int r, g, b;  // base; r < 0 marks the system colour
    int n;
    Rgb band1;
    std::optional<Rgb> bandN, bandN1;
    Rgb band50, band100;
};

ColorLong BaseOf(const BandsCase& c) {
    return c.r < 0 ? static_cast<ColorLong>(0x8000000Fu) : ComposeColour(c.r, c.g, c.b);
}

TEST(RelatedColourBands, RiseFromTheDarkerRunThroughTheBaseToTheLighterRun) {
    const BandsCase cases[] = {
        {200, 100, 50, 25, {150, 50, 0}, Rgb{198, 98, 48}, Rgb{200, 100, 50}, {248, 148, 98}, {255, 248, 198}},
        {120, 130, 150, 50, {20, 30, 50}, Rgb{118, 128, 148}, Rgb{120, 130, 150}, {118, 128, 148}, {218, 228, 248}},
        {255, 200, 150, 100, {55, 0, 0}, Rgb{253, 198, 148}, std::nullopt, {153, 98, 48}, {253, 198, 148}},
        {156, 120, 100, 50, {55, 19, 0}, Rgb{153, 117, 97}, Rgb{156, 120, 100}, {153, 117, 97}, {254, 218, 198}},
        {200, 100, 51, 26, {149, 49, 0}, Rgb{199, 99, 50}, Rgb{200, 100, 51}, {246, 146, 97}, {255, 246, 197}},
        {0, 0, 0, 0, {0, 0, 0}, std::nullopt, Rgb{0, 0, 0}, {98, 98, 98}, {198, 198, 198}},
        {255, 255, 255, 100, {55, 55, 55}, Rgb{253, 253, 253}, std::nullopt, {153, 153, 153}, {253, 253, 253}},
        {-1, 0, 0, 0, {15, 1, 1}, std::nullopt, Rgb{15, 1, 1}, {113, 99, 99}, {213, 199, 199}},
        {128, 128, 128, 50, {28, 28, 28}, Rgb{126, 126, 126}, Rgb{128, 128, 128}, {126, 126, 126}, {226, 226, 226}},
    };
    for (const auto& c : cases) {
        const auto bands = RelatedColourBands(BaseOf(c), 130.0f, 13.0f);
        auto band = [&](int k) { return RgbOf(bands[static_cast<std::size_t>(k - 1)].colour); };
        SCOPED_TRACE(testing::Message() << "base " << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(band(1), c.band1);
        if (c.bandN) {
            EXPECT_EQ(band(c.n), *c.bandN);
        }
        if (c.bandN1) {
            EXPECT_EQ(band(c.n + 1), *c.bandN1);
        } else {
            for (const auto& b : bands) EXPECT_NE(b.colour, BaseOf(c)) << "the base colour must not appear";
        }
        EXPECT_EQ(band(50), c.band50);
        EXPECT_EQ(band(100), c.band100);
    }
}

TEST(RelatedColourBands, HoldAComponentAt255OnceItGetsThere) {
    const auto bands = RelatedColourBands(ComposeColour(200, 100, 50), 130.0f, 13.0f);
    EXPECT_EQ(RgbOf(bands[52].colour), (Rgb{254, 154, 104}));  // band 53
    EXPECT_EQ(RgbOf(bands[53].colour), (Rgb{255, 156, 106}));  // band 54: red held at 255
    for (const auto& b : bands) EXPECT_EQ(b.colour & 0xFF000000, 0) << "no band is a system colour";
}

TEST(RelatedColourBands, BaseIsTheLastBandOnlyUntilTheLowerRunTakesAllHundred) {
    // 253,120,110: SpanBelow 198, n 99, the base is band 100.
    EXPECT_EQ(RelatedColourBands(ComposeColour(253, 120, 110), 130, 13)[99].colour, ComposeColour(253, 120, 110));
    // 254,120,110: SpanBelow 199, n 100 (half to even), no upper run.
    const auto bands = RelatedColourBands(ComposeColour(254, 120, 110), 130, 13);
    EXPECT_EQ(RgbOf(bands[99].colour), (Rgb{253, 119, 109}));
    for (const auto& b : bands) EXPECT_NE(b.colour, ComposeColour(254, 120, 110));
}

TEST(RelatedColourBands, OddSpanStepsByOneOrThreeAtTheJoin) {
    // 200,100,51: SpanBelow 51 gives n 26 (25.5 to even); band 26 is 199, band 27 the base 200.
    const auto bands = RelatedColourBands(ComposeColour(200, 100, 51), 130, 13);
    EXPECT_EQ(RedOf(bands[26].colour) - RedOf(bands[25].colour), 1);
    // 156,120,100: SpanBelow 101 gives n 50 (50.5 to even); band 50 is 153, band 51 the base 156.
    const auto other = RelatedColourBands(ComposeColour(156, 120, 100), 130, 13);
    EXPECT_EQ(RedOf(other[50].colour) - RedOf(other[49].colour), 3);
}

TEST(RelatedColourBands, GeometryTilesTheWidthInSinglePrecision) {
    const auto bands = RelatedColourBands(ComposeColour(10, 20, 30), 130.0f, 12.5f);
    float x = 0.0f;
    for (const auto& b : bands) {
        EXPECT_EQ(b.x1, x) << "adjacent bands meet exactly";
        EXPECT_EQ(b.x2, b.x1 + 1.3f) << "each edge is the previous one plus the width, in single precision";
        EXPECT_EQ(b.y1, 0.0f);
        EXPECT_EQ(b.y2, 12.0f) << "12.5 rounds half to even";
        x = b.x2;
    }
    EXPECT_NEAR(bands[99].x2, 130.0f, 1e-3f);
    EXPECT_EQ(RelatedColourBands(0, 130.0f, 13.5f)[0].y2, 14.0f);
}

}  // namespace
