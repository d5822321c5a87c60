#include "platform/label_lines.h"

namespace zelquor::platform {

int lineTopClearOf(const std::vector<PixelBox>& covering, int left, int width, int top, int height) {
    if (width <= 0) return top;
    for (bool moved = true; moved;) {
        moved = false;
        for (const PixelBox& box : covering)
            if (left < box.right && box.left < left + width && top < box.bottom && box.top < top + height) {
                top = box.bottom;
                moved = true;
            }
    }
    return top;
}

}  // namespace zelquor::platform
