#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// A component of the portal's colour (0 to 1) as 0..255, rounded to the
// nearest (ties to even); out-of-range values are clamped, and nothing comes
// back for a value that is no number.
std::optional<std::uint32_t> colourFromPortal(double red, double green, double blue);

// The desktop's colour picker, asked over D-Bus: the Screenshot portal's
// PickColor, from version 2. Each pick first reads the portal's version, then
// subscribes to its request's Response and calls PickColor; the answer comes
// later from the event loop, and the window keeps working meanwhile.
class PortalColourPicker final : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(const PickAnswer&)>;

    explicit PortalColourPicker(QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalColourPicker() override;

    // Starts a pick; `answer` runs once, later. False (and no answer) while another is pending.
    bool pick(const QString& parentWindow, Answer answer);
    bool pending() const { return static_cast<bool>(answer_); }

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void askForVersion();
    void callPickColor();
    bool followRequest(const QString& path);
    void stopFollowingRequest();
    void finish(const PickAnswer& answer);
    void finishLater(const PickAnswer& answer);

    QDBusConnection bus_;
    QDBusServiceWatcher portalWatcher_;
    Answer answer_;
    QString parentWindow_;
    QString requestPath_;
    unsigned picks_ = 0;
};

}  // namespace zelquor::platform::qt
