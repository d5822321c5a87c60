#pragma once

#include <string_view>

#include "platform/form_definition.h"
#include "platform/win32/dpi_scale.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// One control of the window as a child window. Windows reports most of what
// happens to a control to its parent (notifications, colours, owner drawing):
// the window hands those messages to the control they are about.
class ChildControl {
public:
    virtual ~ChildControl() = default;

    virtual WindowHandle handle() const = 0;
    // Answers true when the message was the control's; `result` is then the answer to Windows.
    virtual bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) {
        (void)message, (void)wParam, (void)lParam, (void)result;
        return false;
    }
    // The window moved to a monitor of another scale; the control has its new place already.
    virtual void rescale(const DpiScale& scale) { (void)scale; }
};

// Creates a visible child window of a system or registered class.
WindowHandle createChildWindow(const wchar_t* windowClass, std::string_view text, unsigned long style,
                               unsigned long extendedStyle, WindowHandle parent, void* createParameter = nullptr);

}  // namespace zelquor::platform::win32
