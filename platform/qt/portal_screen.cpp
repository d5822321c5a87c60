#include "platform/qt/portal_screen.h"

#include <QString>

namespace zelquor::platform::qt {

PortalScreen::PortalScreen(std::function<std::uint32_t()> ownWindow, QDBusConnection bus)
    : ownWindow_(std::move(ownWindow)), picker_(std::move(bus)) {}

std::optional<std::uint32_t> PortalScreen::pixel(ScreenPoint point) {
    return x11_.pixelOfWindow(ownWindow_ ? ownWindow_() : 0, point);
}

// The picker is told which window asks, so that it can stand over it: on X11 by the window's id in hex.
void PortalScreen::pickOnce(std::function<void(const PickAnswer&)> answer) {
    const std::uint32_t window = ownWindow_ ? ownWindow_() : 0;
    picker_.pick(window ? QStringLiteral("x11:%1").arg(window, 0, 16) : QString(), std::move(answer));
}

}  // namespace zelquor::platform::qt
