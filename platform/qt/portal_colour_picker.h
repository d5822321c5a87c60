#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QVariantMap>

#include "platform/toolkit.h"

// What the portal answered and why a pick failed, off unless the user turns it on:
// QT_LOGGING_RULES="zelquor.portal.debug=true" (why only: "zelquor.portal.info=true").
Q_DECLARE_LOGGING_CATEGORY(portalLog)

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

    // A portal that does not answer a call within callBound, or sends no Response within
    // pickBound of taking the pick, has not picked: the pick answers Unavailable then. The
    // Response waits on the user, who picks on the desktop's own picker.
    static constexpr std::chrono::milliseconds kCallBound{5000};
    static constexpr std::chrono::milliseconds kPickBound{120000};

    explicit PortalColourPicker(QDBusConnection bus = QDBusConnection::sessionBus(),
                                std::chrono::milliseconds callBound = kCallBound,
                                std::chrono::milliseconds pickBound = kPickBound);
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
    void giveUp(const char* why);

    QDBusConnection bus_;
    QDBusServiceWatcher portalWatcher_;
    std::chrono::milliseconds callBound_, pickBound_;
    QTimer* responseBound_;
    Answer answer_;
    QString parentWindow_;
    QString requestPath_;
    unsigned picks_ = 0;
};

}  // namespace zelquor::platform::qt
