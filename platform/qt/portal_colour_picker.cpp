#include "platform/qt/portal_colour_picker.h"

#include <algorithm>
#include <cmath>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

Q_LOGGING_CATEGORY(portalLog, "zelquor.portal", QtWarningMsg)

namespace zelquor::platform::qt {

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr unsigned kFirstVersionWithPickColor = 2;
constexpr uint kResponseSuccess = 0;

std::optional<std::uint32_t> component(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<std::uint32_t>(std::nearbyint(std::clamp(value, 0.0, 1.0) * 255.0));
}

std::optional<std::uint32_t> colourOfResults(const QVariantMap& results) {
    const QVariant colour = results.value(QStringLiteral("color"));
    if (colour.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto argument = colour.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return colourFromPortal(red, green, blue);
}
}  // namespace

std::optional<std::uint32_t> colourFromPortal(double red, double green, double blue) {
    const auto r = component(red), g = component(green), b = component(blue);
    if (!r || !g || !b) return std::nullopt;
    return *r | *g << 8 | *b << 16;
}

PortalColourPicker::PortalColourPicker(QDBusConnection bus, std::chrono::milliseconds callBound,
                                       std::chrono::milliseconds pickBound)
    : bus_(std::move(bus)),
      portalWatcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration),
      callBound_(callBound),
      pickBound_(pickBound),
      responseBound_(new QTimer(this)) {
    // A portal that goes away never answers: say so rather than wait for ever.
    connect(&portalWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (pending()) giveUp("the portal left the bus");
    });
    responseBound_->setSingleShot(true);
    connect(responseBound_, &QTimer::timeout, this, [this] {
        if (pending()) giveUp("the portal sent no Response in time");
    });
}

void PortalColourPicker::giveUp(const char* why) {
    qCInfo(portalLog) << "no colour picked:" << why;
    finish(PickAnswer::unavailable());
}

PortalColourPicker::~PortalColourPicker() { stopFollowingRequest(); }

bool PortalColourPicker::pick(const QString& parentWindow, Answer answer) {
    if (pending()) return false;
    answer_ = std::move(answer);
    parentWindow_ = parentWindow;
    ++picks_;
    if (!bus_.isConnected()) {
        qCInfo(portalLog) << "no colour picked: no session bus:" << bus_.lastError().message();
        finishLater(PickAnswer::unavailable());
    } else
        askForVersion();
    return true;
}

// An older portal has no PickColor; one that does not answer at all is no portal.
void PortalColourPicker::askForVersion() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kScreenshot << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, static_cast<int>(callBound_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pick = picks_](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (pick != picks_ || !pending()) return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            qCInfo(portalLog) << "no colour picked: the portal's version could not be read:" << reply.error().name()
                              << reply.error().message();
            finish(PickAnswer::unavailable());
            return;
        }
        bool isNumber = false;
        const uint version = reply.value().variant().toUInt(&isNumber);
        qCDebug(portalLog) << "Screenshot portal version" << reply.value().variant();
        if (!isNumber || version < kFirstVersionWithPickColor) {
            qCInfo(portalLog) << "no colour picked: the Screenshot portal is older than version 2";
            finish(PickAnswer::unavailable());
        } else {
            callPickColor();
        }
    });
}

// The request's Response is followed before the call, at the path the portal
// will give it (the caller's name and our token), so that no answer is missed.
void PortalColourPicker::callPickColor() {
    const QString token = QStringLiteral("zelquor_pick%1").arg(picks_);
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (!followRequest(QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token))) {
        giveUp("its Response could not be followed");
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshot, QStringLiteral("PickColor"));
    call << parentWindow_ << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, static_cast<int>(callBound_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pick = picks_](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (pick != picks_ || !pending()) return;
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            qCInfo(portalLog) << "no colour picked: PickColor failed:" << reply.error().name()
                              << reply.error().message();
            finish(PickAnswer::unavailable());
            return;
        }
        // A portal that names the request otherwise is followed there.
        const QString path = reply.value().path();
        if (path != requestPath_ && !followRequest(path)) {
            giveUp("its Response could not be followed");
            return;
        }
        // The user picks now, on the desktop's own picker; the wait for that has its bound too.
        responseBound_->start(pickBound_);
    });
}

bool PortalColourPicker::followRequest(const QString& path) {
    stopFollowingRequest();
    if (!bus_.connect(kPortalService, path, kRequest, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap))))
        return false;
    requestPath_ = path;
    return true;
}

void PortalColourPicker::stopFollowingRequest() {
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(kPortalService, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalColourPicker::onResponse(uint response, const QVariantMap& results) {
    if (!pending()) return;
    qCDebug(portalLog) << "Response" << response << results;
    // Any other response is the user's (or the desktop's) way of not picking.
    if (response != kResponseSuccess) {
        finish(PickAnswer::cancelled());
        return;
    }
    const auto colour = colourOfResults(results);
    if (!colour) qCInfo(portalLog) << "no colour picked: the Response holds no colour as (ddd):" << results;
    finish(colour ? PickAnswer::picked(*colour) : PickAnswer::unavailable());
}

// The pick is over before its answer runs, so the answer may start the next.
void PortalColourPicker::finish(const PickAnswer& answer) {
    responseBound_->stop();
    stopFollowingRequest();
    Answer done = std::move(answer_);
    answer_ = nullptr;
    if (done) done(answer);
}

void PortalColourPicker::finishLater(const PickAnswer& answer) {
    QTimer::singleShot(0, this, [this, answer, pick = picks_] {
        if (pick == picks_ && pending()) finish(answer);
    });
}

}  // namespace zelquor::platform::qt
