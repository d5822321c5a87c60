#include "platform/qt/portal_screen.h"

namespace zelquor::platform::qt {

PortalScreen::PortalScreen(std::function<QString()> parentWindow, QDBusConnection bus)
    : parentWindow_(std::move(parentWindow)), picker_(std::move(bus)) {}

void PortalScreen::pickOnce(std::function<void(const PickAnswer&)> answer) {
    picker_.pick(parentWindow_ ? parentWindow_() : QString(), std::move(answer));
}

}  // namespace zelquor::platform::qt
