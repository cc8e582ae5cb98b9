#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "qevkit/lanes/feed/lane_message_banner.h"
#include "qevkit/notifications/queue/queue_drain.h"
#include "qevkit/notifications/wording/notification_words.h"

class QDBusPendingCallWatcher;

namespace vantorel {

// The desktop's notification server (org.freedesktop.Notifications on the
// session bus): posts finding banners and the digest, keeps one server id per
// request identifier so a later banner replaces the earlier one, and turns a
// click or the open action into a route. Lives on the GUI thread.
//
// Every call to the server and to the bus is asynchronous: a server that
// hangs holds no window. Banners go out in the order they were posted; a
// banner whose request identifier has a call under way waits for its
// answer, and those after it wait too, so it replaces the right one. Banners
// posted before the bus has said whether the server is there wait for that
// answer.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // How long a call may take before it counts as not taken; nothing waits
    // for it on the GUI thread.
    static constexpr int kCallTimeoutMs = 10'000;
    // Urgency hints: low, normal (banners with sound included), critical.
    static constexpr int kUrgencyLow = 0;
    static constexpr int kUrgencyNormal = 1;

    enum class Authorization { notDetermined, authorized };
    // Whether the server took a banner; on the GUI thread.
    using Taken = std::function<void(bool taken)>;

    DesktopNotifications(QDBusConnection bus, qevkit::QevNotifyQueue::LinkNormalizer normalize,
                         QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // Authorised while the server has an owner on the bus. Answered from
    // what the bus last said, never by asking it in place: the owner is asked
    // asynchronously when this starts (and again for banners once an answer
    // failed), and its changes are followed; not determined until then.
    Authorization authorization() const;
    // Whether a banner posted now may still be shown: the server has an
    // owner, or the bus has not said yet and the banner waits for it.
    bool bannersMayShow() const;

    // GUI thread; queued, then sent in order.
    void postFinding(const qevkit::QevNotifyQueue::FindingBanner& banner, Taken taken = {});
    void postDigest(const qevkit::NotificationDigest& digest, Taken taken = {});
    // A new lane-bus message, one banner per message.
    void postLaneMessage(const qevkit::LaneMessageBanner& banner, bool sound, Taken taken = {});

    // For the queue's drain on a worker thread: posts through the GUI
    // thread and waits there, off the window, for the server's answer.
    bool postFindingAndWait(const qevkit::QevNotifyQueue::FindingBanner& banner);
    bool postDigestAndWait(const qevkit::NotificationDigest& digest);

    // The application is ending: every banner not yet answered counts as not
    // taken at once, and nothing more is sent.
    void shutDown();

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
    struct Banner {
        std::string requestIdentifier;
        std::string title;
        std::string body;
        std::optional<std::string> deepLink;
        int urgency = kUrgencyNormal;
        bool sound = false;
        uint replaces = 0;  // the server id it replaces; set when sent
        Taken taken;
    };
    struct Waits;
    void enqueue(Banner banner);
    void pump();
    void askCapabilities();
    void askOwner();
    void ownerSeen(bool owned);
    void send(Banner banner);
    void answered(QDBusPendingCallWatcher* watcher, const Banner& banner);
    bool waitFor(std::function<void(Taken)> post);

    QDBusConnection bus_;
    qevkit::QevNotifyQueue::LinkNormalizer normalize_;
    // Whether the server has an owner: none until the bus first says.
    mutable std::optional<bool> owned_;
    bool askingOwner_ = false;
    bool ownerAskFailed_ = false;    // the last question had no answer: the banners waiting go as not taken
    std::uint64_t ownerEvents_ = 0;  // owner changes seen; an older answer is stale
    std::optional<QStringList> capabilities_;
    bool askingCapabilities_ = false;
    bool capabilitiesKnown_ = false;
    bool shutDown_ = false;
    std::deque<Banner> queue_;
    std::set<std::string> underWay_;                   // request identifiers with a call under way
    std::map<QDBusPendingCallWatcher*, Taken> calls_;  // calls under way and whom to tell
    std::map<std::string, uint> serverIds_;            // request identifier -> server id
    std::map<uint, Shown> shown_;
    std::shared_ptr<Waits> waits_;
};

}  // namespace vantorel
