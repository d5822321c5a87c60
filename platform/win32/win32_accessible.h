#pragma once

#include <string_view>

#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// Gives a control's window the accessible name and description of its definition, as screen
// readers ask for them (MSAA, and UI Automation through it): the window answers its client
// object with the system's own, except for those two. A text box's content or a button's caption
// stays what the system makes of it; an empty name or description leaves the system's.
void setAccessibleText(WindowHandle window, std::string_view name, std::string_view description);

}  // namespace zelquor::platform::win32
