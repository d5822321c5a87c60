#pragma once

// The few Windows handle types that the backend's headers name, declared as
// <windows.h> declares them, so that only the .cpp files include it.

#include <cstdint>

struct HWND__;
struct HFONT__;
struct HICON__;
struct HDC__;
struct HBRUSH__;

namespace zelquor::platform::win32 {

using WindowHandle = HWND__*;
using FontHandle = HFONT__*;
using IconHandle = HICON__*;  // icons and cursors alike
using DeviceContext = HDC__*;
using BrushHandle = HBRUSH__*;

// WPARAM, LPARAM and LRESULT as plain integers of the same width.
using MessageWord = std::uintptr_t;
using MessageLong = std::intptr_t;

}  // namespace zelquor::platform::win32
