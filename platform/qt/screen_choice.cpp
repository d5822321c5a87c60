#include "platform/qt/screen_choice.h"

#include <cstdlib>

#include "platform/qt/portal_screen.h"
#include "platform/qt/x11_screen.h"

namespace zelquor::platform::qt {

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

bool isWaylandSession(const DesktopSession& session) {
    return !session.waylandDisplay.empty() || session.sessionType == "wayland";
}

ScreenAccess chooseScreenAccess(const DesktopSession& session) {
    // Qt's Wayland platforms are "wayland", "wayland-egl" and the like.
    if (session.qtPlatform.rfind("wayland", 0) == 0) return ScreenAccess::Portal;
    if (session.qtPlatform == "xcb") return isWaylandSession(session) ? ScreenAccess::Portal : ScreenAccess::X11Direct;
    return ScreenAccess::None;
}

DesktopSession environmentSession(std::string qtPlatform) {
    return DesktopSession{std::move(qtPlatform), environment("WAYLAND_DISPLAY"), environment("XDG_SESSION_TYPE")};
}

std::optional<std::string> platformToAskFor(const DesktopSession& session, bool userChosePlatform) {
    if (userChosePlatform || !isWaylandSession(session)) return std::nullopt;
    return "xcb";
}

std::unique_ptr<Screen> createScreen(ScreenAccess access, std::function<std::uint32_t()> ownWindow) {
    switch (access) {
    case ScreenAccess::X11Direct: return std::make_unique<X11Screen>();
    case ScreenAccess::Portal: return std::make_unique<PortalScreen>(std::move(ownWindow));
    case ScreenAccess::None: break;
    }
    return std::make_unique<X11Screen>(nullptr);
}

}  // namespace zelquor::platform::qt
