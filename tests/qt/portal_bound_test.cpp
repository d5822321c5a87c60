// A desktop portal that takes a pick and then never answers: the dropper is not left pending for
// ever, and the log says why.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QTest>

#include "platform/qt/portal_colour_picker.h"

using namespace std::chrono_literals;
using zelquor::platform::PickAnswer;
using zelquor::platform::qt::PortalColourPicker;

namespace {

// A Screenshot portal of version 2 that either never replies to PickColor, or replies with a
// request and then never sends its Response.
class SilentPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    explicit SilentPortal(bool repliesToPickColor) : replies_(repliesToPickColor) {}
    uint version() const { return 2; }

public slots:
    QDBusObjectPath PickColor(const QString&, const QVariantMap& options) {
        if (!replies_) setDelayedReply(true);  // and never sends it
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/silent/") +
                               options.value(QStringLiteral("handle_token")).toString());
    }

private:
    bool replies_;
};

// A private session bus of the test's own; never the desktop's.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000)) address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(PortalBound, APortalThatNeverAnswersEndsThePickAsUnavailable) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    for (const bool repliesToPickColor : {false, true}) {
        SCOPED_TRACE(repliesToPickColor ? "no Response" : "no reply to PickColor");
        const QString side = repliesToPickColor ? QStringLiteral("replies") : QStringLiteral("silent");
        QDBusConnection portalSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("portal-") + side);
        QDBusConnection programSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("program-") + side);
        ASSERT_TRUE(portalSide.isConnected() && programSide.isConnected());
        SilentPortal portal(repliesToPickColor);
        ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        PortalColourPicker picker(programSide, 300ms, 300ms);
        std::optional<PickAnswer> answer;
        ASSERT_TRUE(picker.pick(QString(), [&](const PickAnswer& a) { answer = a; }));
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        EXPECT_EQ(answer->outcome, PickAnswer::Outcome::Unavailable);
        EXPECT_FALSE(picker.pending());

        portalSide.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-") + side);
        QDBusConnection::disconnectFromBus(QStringLiteral("program-") + side);
    }
}

}  // namespace

#include "portal_bound_test.moc"
