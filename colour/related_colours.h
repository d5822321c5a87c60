#pragma once

#include <array>
#include <cstdint>

#include "colour/filled_rect.h"

namespace zelquor::colour {

constexpr int kRelatedBandCount = 100;

// Where the 200-level window of shades lies around the base colour: how many
// levels it starts below the base and how many it reaches above.
void RelatedRange(const ColorLong& base, std::int16_t& SpanBelow, std::int16_t& SpanAbove);

// The hundred bands of the related-colours strip for a base colour, darkest
// first, in a drawing area of the given size.
std::array<FilledRect, kRelatedBandCount> RelatedColourBands(const ColorLong& base, float scaleWidth,
                                                             float scaleHeight);

}  // namespace zelquor::colour
