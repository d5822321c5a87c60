#pragma once

#include <cstdint>

namespace zelquor::colour {

// A colour as a signed 32-bit integer laid out 0x00BBGGRR. Values with the top
// bit set are system colours (0x80000000 plus an index).
using ColorLong = std::int32_t;

// Taking apart divides signed and truncating toward zero, so a system colour
// such as 0x8000000F comes apart as 15, 1, 1 rather than as its low bytes.
constexpr int RedOf(ColorLong v) { return v & 255; }
constexpr int GreenOf(ColorLong v) { return (v / 256) & 255; }
constexpr int BlueOf(ColorLong v) { return (v / 65536) & 255; }

// Each component 0..255.
constexpr ColorLong ComposeColour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Components that are never negative; above 255 counts as 255.
constexpr ColorLong ComposeColourSaturated(int red, int green, int blue) {
    auto limit = [](int c) { return c > 255 ? 255 : c; };
    return ComposeColour(limit(red), limit(green), limit(blue));
}

}  // namespace zelquor::colour
