#include "platform/win32/window_class.h"

#include <windows.h>

namespace zelquor::platform::win32 {

const wchar_t* registerWindowClass(const wchar_t* name, WindowProcedure procedure, bool arrowCursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = reinterpret_cast<WNDPROC>(procedure);
    wc.hInstance = GetModuleHandleW(nullptr);
    if (arrowCursor) wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}

void* windowOwner(WindowHandle window, unsigned message, MessageLong lParam) {
    if (message == WM_NCCREATE) {
        void* owner = reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    void* owner = reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) unbindWindow(window);
    return owner;
}

void unbindWindow(WindowHandle window) { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }

MessageLong defaultWindowProcedure(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zelquor::platform::win32
