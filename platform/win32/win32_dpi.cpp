#include "platform/win32/win32_dpi.h"

#include <windows.h>

namespace zelquor::platform::win32 {

namespace {
// Looked up at run time: Windows 10 (1607, 1703) and later.
template <class Function>
Function user32(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}
}  // namespace

void enablePerMonitorDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
    if (const auto set = user32<SetContext>("SetProcessDpiAwarenessContext")) {
        if (set(perMonitorV2)) return;
        if (GetLastError() == ERROR_ACCESS_DENIED) return;  // already set, by the manifest
    }
    if (const auto setAware = user32<BOOL(WINAPI*)()>("SetProcessDPIAware")) setAware();
}

DpiScale windowScale(WindowHandle window) {
    if (const auto forWindow = user32<UINT(WINAPI*)(HWND)>("GetDpiForWindow")) {
        if (const UINT dpi = forWindow(window)) return DpiScale(static_cast<int>(dpi));
    }
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return DpiScale(dpi);
}

FrameSize frameAround(int width, int height, unsigned long style, unsigned long extendedStyle, const DpiScale& scale) {
    RECT r{0, 0, width, height};
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = user32<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&r, style, FALSE, extendedStyle, static_cast<UINT>(scale.dpi())))
        AdjustWindowRectEx(&r, style, FALSE, extendedStyle);
    return FrameSize{static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), static_cast<int>(-r.left),
                     static_cast<int>(-r.top)};
}

}  // namespace zelquor::platform::win32
