#include "platform/win32/win32_scroll_bar.h"

#include <algorithm>

#include <windows.h>

namespace zelquor::platform::win32 {

Win32ScrollBar::Win32ScrollBar(const ControlDefinition& def, WindowHandle parent)
    : bar_(createChildWindow(L"SCROLLBAR", "", SBS_HORZ | WS_TABSTOP, 0, parent)),
      min_(std::min(def.min, def.max)),
      max_(std::max(def.min, def.max)),
      smallChange_(def.smallChange),
      largeChange_(def.largeChange),
      value_(static_cast<std::int16_t>(std::clamp(def.value, min_, max_))) {
    // No page: the thumb keeps its plain size and can reach Max.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, min_, max_, 0, value_, 0};
    SetScrollInfo(bar_, SB_CTL, &info, FALSE);  // the stored value is the initial state: no event
}

int Win32ScrollBar::clamped(int value) const { return std::clamp(value, min_, max_); }

bool Win32ScrollBar::moveTo(int value) {
    const auto next = static_cast<std::int16_t>(clamped(value));
    if (next == value_) return false;
    value_ = next;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, value_, 0};
    SetScrollInfo(bar_, SB_CTL, &info, TRUE);
    return true;
}

void Win32ScrollBar::setValue(std::int16_t value) {
    if (moveTo(value)) raise(onChange);
}

bool Win32ScrollBar::onParentMessage(unsigned message, MessageWord wParam, MessageLong, MessageLong& result) {
    if (message != WM_HSCROLL) return false;
    userAction(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)));
    result = 0;
    return true;
}

// The thumb's place comes in the message's 16 bits, enough for a 16-bit Value.
void Win32ScrollBar::userAction(int request, int position) {
    switch (request) {
    case SB_LINELEFT:
        if (moveTo(value_ - smallChange_)) raise(onChange);
        break;
    case SB_LINERIGHT:
        if (moveTo(value_ + smallChange_)) raise(onChange);
        break;
    case SB_PAGELEFT:
        if (moveTo(value_ - largeChange_)) raise(onChange);
        break;
    case SB_PAGERIGHT:
        if (moveTo(value_ + largeChange_)) raise(onChange);
        break;
    case SB_LEFT:
        if (moveTo(min_)) raise(onChange);
        break;
    case SB_RIGHT:
        if (moveTo(max_)) raise(onChange);
        break;
    case SB_THUMBTRACK:
        if (!dragging_) {
            dragging_ = true;
            valueAtDragStart_ = value_;
        }
        if (moveTo(position)) raise(onScroll);
        break;
    case SB_THUMBPOSITION: {
        const std::int16_t start = dragging_ ? valueAtDragStart_ : value_;
        dragging_ = false;
        moveTo(position);
        if (value_ != start) raise(onChange);
        break;
    }
    default: break;  // SB_ENDSCROLL
    }
}

}  // namespace zelquor::platform::win32
