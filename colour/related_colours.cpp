#include "colour/related_colours.h"

#include <algorithm>
#include <cmath>

namespace zelquor::colour {

namespace {
// Nearest whole number, ties to even.
long RoundHalfEven(double value) { return std::lrint(value); }

float ClampNonNegative(float value) { return value < 0 ? 0.0f : value; }
}  // namespace

void RelatedRange(const ColorLong& base, std::int16_t& SpanBelow, std::int16_t& SpanAbove) {
    const int r = RedOf(base), g = GreenOf(base), b = BlueOf(base);
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    if (min >= 100 && max <= 155) {
        SpanBelow = 100;
        SpanAbove = 100;
    } else if (min < 100) {
        SpanBelow = static_cast<std::int16_t>(min);
        SpanAbove = static_cast<std::int16_t>(200 - min);
    } else {
        SpanBelow = static_cast<std::int16_t>(max - 55);
        SpanAbove = static_cast<std::int16_t>(255 - max);
    }
}

std::array<FilledRect, kRelatedBandCount> RelatedColourBands(const ColorLong& base, float scaleWidth,
                                                             float scaleHeight) {
    std::int16_t spanBelow = 0, spanAbove = 0;
    RelatedRange(base, spanBelow, spanAbove);
    const float w = scaleWidth / 100.0f;
    const auto h = static_cast<float>(RoundHalfEven(scaleHeight));
    const int r = RedOf(base), g = GreenOf(base), b = BlueOf(base);

    std::array<FilledRect, kRelatedBandCount> bands{};
    float x = 0.0f;
    int painted = 0;
    // Running values stay whole numbers in single precision; they only ever gain 2.
    auto paintRun = [&](float red, float green, float blue, int count) {
        for (int i = 0; i < count; ++i) {
            const auto component = [](float v) {
                return static_cast<std::int16_t>(RoundHalfEven(ClampNonNegative(v)));
            };
            const float x2 = x + w;
            bands[static_cast<std::size_t>(painted++)] =
                FilledRect{x, 0.0f, x2, h, ComposeColourSaturated(component(red), component(green), component(blue))};
            x = x2;
            red += 2.0f;
            green += 2.0f;
            blue += 2.0f;
        }
    };
    const int lowerCount = static_cast<int>(RoundHalfEven(spanBelow / 2.0));
    paintRun(static_cast<float>(r - spanBelow), static_cast<float>(g - spanBelow), static_cast<float>(b - spanBelow),
             lowerCount);
    // The upper run starts afresh at the base colour; the lower run's values are not continued.
    paintRun(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), kRelatedBandCount - lowerCount);
    return bands;
}

}  // namespace zelquor::colour
