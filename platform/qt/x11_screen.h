#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/toolkit.h"

struct xcb_connection_t;

namespace zelquor::platform::qt {

// The whole screen read straight from the X server over Qt's own
// connection: one 1 x 1 image of the root window for a pixel. The pointer's
// place is the one the program's own mouse events last gave (while a button
// is held on one of its windows it gets every move, wherever the pointer is),
// so a tick costs one request, not two; when no event has told it (the pointer
// left the program's windows), the server is asked. Positions are the server's, in device pixels, so on a screen
// scaled for high dpi the pixel read is the one under the pointer's hot spot.
// Where the program does not run on X11 (Wayland, offscreen) nothing can be read.
class X11Screen final : public Screen {
public:
    // Uses the application's X connection when it has one.
    X11Screen();
    explicit X11Screen(xcb_connection_t* connection);
    ~X11Screen() override;

    bool canRead() const override { return connection_ != nullptr; }
    std::optional<ScreenPoint> cursorPosition() override;
    std::optional<std::uint32_t> pixel(ScreenPoint point) override;
    // A point of the screen as one of the program's own windows shows it: for
    // XWayland, which keeps no picture of the root window to read.
    std::optional<std::uint32_t> pixelOfWindow(std::uint32_t window, ScreenPoint point);

private:
    std::optional<std::uint32_t> readPixel(std::uint32_t drawable, int x, int y);
    class PointerTracker;
    // How the root window's pixels are laid out, looked up once.
    struct PixelLayout {
        std::uint32_t visual = 0;
        std::uint8_t depth = 0;
        int bytes = 0;  // 0: a layout this reader does not take
        std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
        bool bigEndian = false;
    };
    const PixelLayout& layoutOf(std::uint32_t visual, std::uint8_t depth);

    std::optional<PixelLayout> layout_;

    xcb_connection_t* connection_ = nullptr;
    std::unique_ptr<PointerTracker> tracker_;
};

}  // namespace zelquor::platform::qt
