#pragma once

#include "platform/win32/dpi_scale.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// Asks Windows for per-monitor (v2) DPI awareness, where it offers it, so
// that places are in physical pixels and a move to a monitor of another scale
// is reported to the window. The program's manifest asks the same; this is
// for a process started without it. Must run before the first window.
void enablePerMonitorDpiAwareness();

// The scale of the monitor a window is on (96 dpi where Windows cannot say).
DpiScale windowScale(WindowHandle window);

// The outer size and offset of a window whose client area is `width` x `height` at that scale.
struct FrameSize {
    int width = 0, height = 0;
    int clientLeft = 0, clientTop = 0;  // from the window's top-left corner
};
FrameSize frameAround(int width, int height, unsigned long style, unsigned long extendedStyle, const DpiScale& scale);

}  // namespace zelquor::platform::win32
