#include "platform/win32/child_control.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

WindowHandle createChildWindow(const wchar_t* windowClass, std::string_view text, unsigned long style,
                               unsigned long extendedStyle, WindowHandle parent, void* createParameter) {
    return CreateWindowExW(extendedStyle, windowClass, toWide(text).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), createParameter);
}

}  // namespace zelquor::platform::win32
