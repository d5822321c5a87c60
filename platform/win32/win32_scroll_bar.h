#pragma once

#include "platform/toolkit.h"
#include "platform/win32/child_control.h"

namespace zelquor::platform::win32 {

// A horizontal SCROLLBAR control. Windows reports every user action to the
// parent (WM_HSCROLL) and leaves moving the thumb to it:
// - arrow and trough clicks and the keys (Right, Down and PgDn increase,
//   Home and End go to the ends) move the value and raise Change when it moved;
// - while the thumb is dragged, every new value raises Scroll, so the displays
//   follow it live; letting go raises Change once when the thumb ended
//   elsewhere than it started;
// - a value set from code raises Change inside the assignment, only when it
//   differs; a value outside Min..Max is held to the nearest end.
class Win32ScrollBar final : public ScrollBar, public ChildControl {
public:
    Win32ScrollBar(const ControlDefinition& def, WindowHandle parent);

    std::int16_t value() const override { return value_; }
    void setValue(std::int16_t value) override;

    WindowHandle handle() const override { return bar_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;

private:
    void userAction(int request, int position);
    // Moves the thumb; answers whether the value changed.
    bool moveTo(int value);
    int clamped(int value) const;
    static void raise(const std::function<void()>& event) {
        if (event) event();
    }

    WindowHandle bar_;
    int min_, max_, smallChange_, largeChange_;
    std::int16_t value_;
    bool dragging_ = false;
    std::int16_t valueAtDragStart_ = 0;
};

}  // namespace zelquor::platform::win32
