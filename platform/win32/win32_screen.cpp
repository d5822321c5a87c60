#include "platform/win32/win32_screen.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zelquor::platform::win32 {

Win32Screen::~Win32Screen() { holdForPress(false); }

std::optional<ScreenPoint> Win32Screen::cursorPosition() {
    POINT at;
    if (!GetCursorPos(&at)) return std::nullopt;
    return ScreenPoint{at.x, at.y};
}

std::optional<std::uint32_t> Win32Screen::pixel(ScreenPoint point) {
    HDC dc = held_ ? held_ : GetDC(nullptr);
    if (!dc) return std::nullopt;
    const COLORREF colour = GetPixel(dc, point.x, point.y);
    if (!held_) ReleaseDC(nullptr, dc);
    if (colour == CLR_INVALID) return std::nullopt;
    return static_cast<std::uint32_t>(colour) & 0x00FFFFFFu;
}

void Win32Screen::holdForPress(bool hold) {
    if (hold && !held_) {
        held_ = GetDC(nullptr);
    } else if (!hold && held_) {
        ReleaseDC(nullptr, held_);
        held_ = nullptr;
    }
}

}  // namespace zelquor::platform::win32
