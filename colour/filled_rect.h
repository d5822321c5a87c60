#pragma once

#include "colour/colour_long.h"

namespace zelquor::colour {

// One filled rectangle for a strip: two opposite corners in the box's scale
// units (single precision) and the colour it is painted in.
struct FilledRect {
    float x1, y1, x2, y2;
    ColorLong colour;
};

}  // namespace zelquor::colour
