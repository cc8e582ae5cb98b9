#include "vantorel/services/notifications/desktop_notifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/notifications/queue/banner_text.h"
#include "vantorel/services/notifications/notification_response.h"

namespace vantorel {

namespace {

constexpr const char* kAppName = "Vantorel";
constexpr const char* kDesktopEntry = "com.zephraai.Vantorel";

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, qevkit::QevNotifyQueue::LinkNormalizer normalize,
                                           QObject* parent)
    : QObject(parent), bus_(std::move(bus)), normalize_(std::move(normalize)) {
    if (!bus_.isConnected()) return;
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(onClosed(uint, uint)));
}

DesktopNotifications::Authorization DesktopNotifications::authorization() const {
    if (!bus_.isConnected() || !bus_.interface()) return Authorization::notDetermined;
    const QDBusReply<bool> owned = bus_.interface()->isServiceRegistered(kService);
    return owned.isValid() && owned.value() ? Authorization::authorized : Authorization::notDetermined;
}

QStringList DesktopNotifications::capabilities() {
    if (capabilities_) return *capabilities_;
    if (!bus_.isConnected()) return {};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
    const QDBusReply<QStringList> reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) return {};
    capabilities_ = reply.value();
    return *capabilities_;
}

std::optional<uint> DesktopNotifications::notify(const std::string& requestIdentifier, const std::string& title,
                                                 const std::string& body, const std::optional<std::string>& deepLink,
                                                 int urgency, bool sound) {
    if (authorization() != Authorization::authorized) return std::nullopt;
    const QStringList caps = capabilities();
    QStringList actions;
    if (caps.contains("actions")) {
        const QString open = q(qevkit::L10n::shared().t("vl.services.openQev"));
        actions << QString::fromLatin1(kDefaultAction.data(), kDefaultAction.size()) << open
                << QString::fromLatin1(kOpenQevAction.data(), kOpenQevAction.size()) << open;
    }
    QVariantMap hints;
    hints["urgency"] = QVariant::fromValue<uchar>(static_cast<uchar>(urgency));
    hints["desktop-entry"] = kDesktopEntry;
    hints["category"] = "x-vantorel.finding";
    if (sound)
        hints["sound-name"] = "message-new-instant";
    else
        hints["suppress-sound"] = true;
    const std::string shownBody = caps.contains("body-markup") ? escapeBodyMarkup(body) : body;
    uint replaces = 0;
    if (auto it = serverIds_.find(requestIdentifier); it != serverIds_.end()) replaces = it->second;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    call << QString(kAppName) << replaces << QString() << q(title) << q(shownBody) << actions << hints << -1;
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid() || reply.value() == 0) return std::nullopt;
    const uint id = reply.value();
    if (replaces != 0 && replaces != id) shown_.erase(replaces);
    serverIds_[requestIdentifier] = id;
    shown_[id] = {requestIdentifier, deepLink};
    return id;
}

bool DesktopNotifications::postFinding(const qevkit::QevNotifyQueue::FindingBanner& banner) {
    const std::string route = qevkit::QevNotifyQueue::normalizeWith(normalize_, banner.deepLink);
    const std::string request = banner.requestIdentifier.value_or("qev-" + banner.id);
    return notify(request, qevkit::clampBannerText(banner.title, 80), qevkit::clampBannerText(banner.body, 180), route,
                  banner.sound ? 2 : 1, banner.sound)
        .has_value();
}

bool DesktopNotifications::postDigest(const qevkit::NotificationDigest& digest) {
    return notify("notify-digest", qevkit::clampBannerText(digest.title, 80), qevkit::clampBannerText(digest.body, 400),
                  "findings", 0, false)
        .has_value();
}

bool DesktopNotifications::postLaneMessage(const qevkit::LaneMessageBanner& banner, bool sound) {
    return notify(banner.requestIdentifier, qevkit::clampBannerText(banner.title, 80),
                  qevkit::clampBannerText(banner.body, 180),
                  qevkit::QevNotifyQueue::normalizeWith(normalize_, banner.deepLink), 1, sound)
        .has_value();
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action) {
    auto it = shown_.find(id);
    if (it == shown_.end()) return;  // another program's notification
    emit openRequested(deepLinkOfResponse(it->second.deepLink, action.toStdString(), normalize_));
}

void DesktopNotifications::onClosed(uint id, uint) {
    auto it = shown_.find(id);
    if (it == shown_.end()) return;
    serverIds_.erase(it->second.requestIdentifier);
    shown_.erase(it);
}

}  // namespace vantorel
