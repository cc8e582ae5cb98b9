#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <map>
#include <optional>
#include <string>

#include "qevkit/lanes/feed/lane_message_banner.h"
#include "qevkit/notifications/queue/queue_drain.h"
#include "qevkit/notifications/wording/notification_words.h"

namespace vantorel {

// The desktop's notification server (org.freedesktop.Notifications on the
// session bus): posts finding banners and the digest, keeps one server id per
// request identifier so a later banner replaces the earlier one, and turns a
// click or the open action into a route. Lives on the GUI thread.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    static constexpr int kCallTimeoutMs = 3000;

    enum class Authorization { notDetermined, authorized };

    DesktopNotifications(QDBusConnection bus, qevkit::QevNotifyQueue::LinkNormalizer normalize,
                         QObject* parent = nullptr);

    // Authorised while the server has an owner on the bus.
    Authorization authorization() const;
    QStringList capabilities();

    // Whether the server took the banner.
    bool postFinding(const qevkit::QevNotifyQueue::FindingBanner& banner);
    bool postDigest(const qevkit::NotificationDigest& digest);
    // A new lane-bus message, one banner per message.
    bool postLaneMessage(const qevkit::LaneMessageBanner& banner, bool sound);

signals:
    // A banner was clicked or its open action chosen.
    void openRequested(const std::string& route);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    struct Shown {
        std::string requestIdentifier;
        std::optional<std::string> deepLink;
    };
    std::optional<uint> notify(const std::string& requestIdentifier, const std::string& title, const std::string& body,
                               const std::optional<std::string>& deepLink, int urgency, bool sound);

    QDBusConnection bus_;
    qevkit::QevNotifyQueue::LinkNormalizer normalize_;
    std::optional<QStringList> capabilities_;
    std::map<std::string, uint> serverIds_;  // request identifier -> server id
    std::map<uint, Shown> shown_;
};

}  // namespace vantorel
