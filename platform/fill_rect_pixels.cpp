#include "platform/fill_rect_pixels.h"

#include <algorithm>
#include <cmath>

namespace zelquor::platform {

namespace {
// Nearest whole number, ties to even (the default rounding mode).
long roundHalfEven(float v) { return std::lrint(v); }
}  // namespace

std::optional<PixelRect> fillRectPixels(float x1, float y1, float x2, float y2, float unitsPerPixel, int innerWidth,
                                        int innerHeight) {
    if (!(unitsPerPixel > 0) || innerWidth <= 0 || innerHeight <= 0) return std::nullopt;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return std::nullopt;
    auto toPixel = [unitsPerPixel](float v) {
        const float p = v / unitsPerPixel;
        // Keep far-off corners from overflowing the conversion; they are clipped anyway.
        return roundHalfEven(std::clamp(p, -1.0e6f, 1.0e6f));
    };
    long left = toPixel(x1), right = toPixel(x2), top = toPixel(y1), bottom = toPixel(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, static_cast<long>(innerWidth) - 1);
    bottom = std::min(bottom, static_cast<long>(innerHeight) - 1);
    if (left > right || top > bottom) return std::nullopt;
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

}  // namespace zelquor::platform
