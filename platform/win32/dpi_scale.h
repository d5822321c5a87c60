#pragma once

#include "platform/form_definition.h"

namespace zelquor::platform::win32 {

// Places and sizes of the definition (twips) in physical pixels at a
// monitor's dots per inch: 15 twips to a pixel at 96 dpi.
class DpiScale {
public:
    explicit DpiScale(int dpi = 96) : dpi_(dpi > 0 ? dpi : 96) {}

    int dpi() const { return dpi_; }
    // Rounded to the nearest pixel, halves away from zero.
    int pixels(int twips) const;
    // A length given in pixels at 96 dpi (borders, fonts) at this scale; never below 1 for a positive length.
    int scaled(int pixelsAt96) const;
    // The pixel height of a font of that size: its height at 96 dpi grown
    // with the boxes and rounded down, so that a text that fits its box at
    // 96 dpi is never wider than the box at a larger scale.
    int fontPixels(int hundredthsOfPoint) const;
    float twipsPerPixel() const { return 1440.0f / static_cast<float>(dpi_); }

    friend bool operator==(const DpiScale&, const DpiScale&) = default;

private:
    int dpi_;
};

}  // namespace zelquor::platform::win32
