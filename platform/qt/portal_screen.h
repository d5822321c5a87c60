#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QDBusConnection>

#include "platform/qt/portal_colour_picker.h"
#include "platform/qt/x11_screen.h"
#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// The screen of a Wayland session. Other programs' pixels are the
// compositor's: the desktop's picker takes one for the user. The program's
// own windows (the strips) are still read directly when it runs on XWayland.
class PortalScreen final : public Screen {
public:
    // `ownWindow` gives the program's X11 window (0 when it has none).
    explicit PortalScreen(std::function<std::uint32_t()> ownWindow,
                          QDBusConnection bus = QDBusConnection::sessionBus());

    bool canRead() const override { return false; }
    std::optional<ScreenPoint> cursorPosition() override { return x11_.cursorPosition(); }
    std::optional<std::uint32_t> pixel(ScreenPoint point) override;

    bool canPickOnce() const override { return true; }
    void pickOnce(std::function<void(const PickAnswer&)> answer) override;

private:
    X11Screen x11_;
    std::function<std::uint32_t()> ownWindow_;
    PortalColourPicker picker_;
};

}  // namespace zelquor::platform::qt
