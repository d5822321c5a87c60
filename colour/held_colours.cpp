#include "colour/held_colours.h"

#include <cmath>

namespace zelquor::colour {

void PushHeldColor(HeldColors& list, const ColorLong& colour) {
    // From the top down, so no entry is overwritten before it is copied.
    for (std::size_t i = list.size() - 1; i >= 1; --i) list[i] = list[i - 1];
    list[0] = colour;
}

std::array<FilledRect, 10> HeldColourSlots(const HeldColors& list, float scaleWidth, float scaleHeight) {
    const float w = scaleWidth / 10.0f;
    const auto h = static_cast<float>(std::lrint(scaleHeight));  // nearest, ties to even
    std::array<FilledRect, 10> slots{};
    float x = 0.0f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float x2 = x + w;
        slots[i] = FilledRect{x, 0.0f, x2, h, list[i]};
        x = x2;
    }
    return slots;
}

}  // namespace zelquor::colour
