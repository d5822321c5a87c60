#pragma once

#include <vector>

namespace zelquor::platform {

// A rectangle in a label's own pixels; right and bottom are one past the last pixel.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where a line of text may stand in a label that other controls lie on: the lowest top, from
// `top` down, at which the line (left, width, height) meets none of `covering`. A control on a
// label covers what is under it, so a line that would fall under one moves below it whole, and the
// lines after it follow. An empty line is never moved.
int lineTopClearOf(const std::vector<PixelBox>& covering, int left, int width, int top, int height);

}  // namespace zelquor::platform
