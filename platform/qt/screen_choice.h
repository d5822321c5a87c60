#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// How the eyedropper can see the screen, decided once at start-up.
enum class ScreenAccess {
    X11Direct,  // a plain X11 session: every pixel read live from the X server
    Portal,     // a Wayland session: X11 sees only X11 windows, so the desktop's picker takes one pixel
    None,       // neither (offscreen, and other platforms)
};

// What the session tells about itself.
struct DesktopSession {
    std::string qtPlatform;      // the Qt platform the program runs on: "xcb", "wayland", ...
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string sessionType;     // XDG_SESSION_TYPE
};

bool isWaylandSession(const DesktopSession& session);
ScreenAccess chooseScreenAccess(const DesktopSession& session);

// The session as the environment tells it, on the given Qt platform.
DesktopSession environmentSession(std::string qtPlatform = {});

// The Qt platform to ask for before the application starts: XWayland ("xcb")
// on a Wayland session, since a topmost window at a fixed place needs X11;
// nothing when the user chose a platform or the session is not Wayland.
std::optional<std::string> platformToAskFor(const DesktopSession& session, bool userChosePlatform);

// The screen of a choice. `ownWindow` gives the program's X11 window (0 when
// it has none): the desktop's picker is told which window asks, and on
// XWayland the program's own pixels are read from there.
std::unique_ptr<Screen> createScreen(ScreenAccess access, std::function<std::uint32_t()> ownWindow);

}  // namespace zelquor::platform::qt
