#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QString>

#include "platform/qt/portal_colour_picker.h"
#include "platform/qt/x11_screen.h"
#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// The screen of a Wayland session. Other programs' pixels are the
// compositor's: the desktop's picker takes one for the user. The program's
// own windows (the strips) are still read directly when it runs on XWayland.
class PortalScreen final : public Screen {
public:
    explicit PortalScreen(std::function<QString()> parentWindow, QDBusConnection bus = QDBusConnection::sessionBus());

    bool canRead() const override { return false; }
    std::optional<ScreenPoint> cursorPosition() override { return ownWindows_.cursorPosition(); }
    std::optional<std::uint32_t> pixel(ScreenPoint point) override { return ownWindows_.pixel(point); }

    bool canPickOnce() const override { return true; }
    void pickOnce(std::function<void(const PickAnswer&)> answer) override;

private:
    X11Screen ownWindows_;
    std::function<QString()> parentWindow_;
    PortalColourPicker picker_;
};

}  // namespace zelquor::platform::qt
