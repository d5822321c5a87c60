#pragma once

#include <memory>

#include "platform/toolkit.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// Where the screen's pixels are read: a device context for the whole screen, taken for a read or
// for a press and given back after it.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    virtual DeviceContext take() = 0;
    virtual void giveBack(DeviceContext screen) = 0;
};

// The desktop's screen: GetDC and ReleaseDC of the whole screen.
std::unique_ptr<ScreenSource> desktopScreen();

// The whole screen in physical pixels (the process is per-monitor DPI aware):
// the pointer from GetCursorPos, one pixel from GetPixel on a device context
// for the whole screen. Taking that context costs several times the read
// itself, so while a press holds the pointer it is kept (holdForPress);
// otherwise each read takes and releases its own.
//
// Not every session lets GetPixel read the screen: under Wine on XWayland it
// answers black at every point. So each press first reads back a few pixels
// of the pressed window through the screen's context, and canRead() says
// what that showed until the next press. Where the screen cannot be read,
// only the program's own windows are read, from the windows themselves.
class Win32Screen final : public Screen {
public:
    explicit Win32Screen(std::unique_ptr<ScreenSource> source = desktopScreen()) : source_(std::move(source)) {}
    ~Win32Screen() override;
    Win32Screen(const Win32Screen&) = delete;
    Win32Screen& operator=(const Win32Screen&) = delete;

    bool canRead() const override { return readable_; }
    std::optional<ScreenPoint> cursorPosition() override;
    // Nothing where GetPixel cannot read the point (off every monitor, or
    // off the program's own windows when the screen cannot be read).
    std::optional<std::uint32_t> pixel(ScreenPoint point) override;

    // A press on `pressed` takes the pointer (hold) or lets it go.
    void holdForPress(bool hold, WindowHandle pressed = nullptr);
    bool holding() const { return held_ != nullptr; }

private:
    std::unique_ptr<ScreenSource> source_;
    DeviceContext held_ = nullptr;
    bool readable_ = true;
};

// Whether `screen` shows `window` as the window itself shows it, judged on a
// few of its pixels that no other window covers. Answers true where that
// cannot be told (the window hidden or covered, or no two clearly different
// colours among those pixels).
bool screenShowsWindow(DeviceContext screen, WindowHandle window);

}  // namespace zelquor::platform::win32
