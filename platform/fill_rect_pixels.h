#pragma once

#include <optional>

namespace zelquor::platform {

// A span of whole pixels, both ends included.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Which pixels a filled rectangle between two corners covers, in one place so
// that every backend paints the same pixels.
//
// The corners are in the box's scale units (single precision); `unitsPerPixel`
// is 1 for a pixel scale and 15 for twips. Each corner is rounded to the
// nearest pixel, ties to even, and both corners are included, as the desktop
// draws a filled box. So bands 1.3 wide share their edge pixel, and the later
// band (painted over it) owns it. The result is clipped to the inner area of
// `innerWidth` x `innerHeight` pixels; nothing when it lies wholly outside.
std::optional<PixelRect> fillRectPixels(float x1, float y1, float x2, float y2, float unitsPerPixel, int innerWidth,
                                        int innerHeight);

}  // namespace zelquor::platform
