#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>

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

// The screen of a choice. `parentWindow` names the program's window to the
// desktop's picker ("x11:<id in hex>", or "" when it has no such name).
std::unique_ptr<Screen> createScreen(ScreenAccess access, std::function<QString()> parentWindow);

}  // namespace zelquor::platform::qt
