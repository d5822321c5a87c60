#pragma once

#include <array>

#include "colour/filled_rect.h"

namespace zelquor::colour {

// The ten most recently taken colours, newest first.
using HeldColors = std::array<ColorLong, 10>;

// Records a colour as the newest; the oldest falls out. No de-duplication:
// recording the newest colour again fills a second slot with it.
void PushHeldColor(HeldColors& list, const ColorLong& colour);

// The ten slots of the recent-colours strip, newest on the left.
std::array<FilledRect, 10> HeldColourSlots(const HeldColors& list, float scaleWidth, float scaleHeight);

}  // namespace zelquor::colour
