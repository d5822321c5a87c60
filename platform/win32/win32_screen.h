#pragma once

#include "platform/toolkit.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// The whole screen in physical pixels (the process is per-monitor DPI aware):
// the pointer from GetCursorPos, one pixel from GetPixel on a device context
// for the whole screen. Taking that context costs several times the read
// itself, so while a press holds the pointer it is kept (holdForPress);
// otherwise each read takes and releases its own.
class Win32Screen final : public Screen {
public:
    Win32Screen() = default;
    ~Win32Screen() override;
    Win32Screen(const Win32Screen&) = delete;
    Win32Screen& operator=(const Win32Screen&) = delete;

    bool canRead() const override { return true; }
    std::optional<ScreenPoint> cursorPosition() override;
    // Nothing where GetPixel cannot read the point (off every monitor).
    std::optional<std::uint32_t> pixel(ScreenPoint point) override;

    void holdForPress(bool hold);
    bool holding() const { return held_ != nullptr; }

private:
    DeviceContext held_ = nullptr;
};

}  // namespace zelquor::platform::win32
