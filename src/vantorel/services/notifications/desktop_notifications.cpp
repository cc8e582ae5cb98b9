/*
 * Posts banners to the freedesktop notification server over D-Bus and reports, through each
 * banner's `taken` callback, whether it was shown. Banners wait in `queue_`, and pump() sends them
 * only once the server's name is known to be owned and its capabilities have been fetched. Only
 * one call per request identifier is under way at a time, and a banner that reuses an identifier
 * replaces the server's earlier one. The waiting variants block a worker, or run a local loop on
 * the GUI thread, until the answer arrives. shutDown answers false to everything queued, under way
 * or waiting, and the action and close signals map server ids back to deep links.
 */
#include "vantorel/services/notifications/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/notifications/queue/banner_text.h"
#include "vantorel/services/notifications/notification_response.h"

namespace vantorel {

namespace {

constexpr const char* kAppName = "Vantorel";
constexpr const char* kDesktopEntry = "com.zephraai.Vantorel";
// The server decides how long a banner stays.
constexpr int kServerExpiry = -1;

// Bridges std::string to the QString that the bus calls take.
QString q(const std::string& text) { return QString::fromStdString(text); }

// One worker's wait for a banner's answer; told once.
struct Answer {
    std::mutex lock;
    std::condition_variable told;
    std::optional<bool> taken;
    void tell(bool value) {
        {
            std::lock_guard guard(lock);
            // Only the first tell counts; a later one, such as shutDown racing a real answer, is
            // ignored.
            if (taken) return;
            taken = value;
        }
        // The notify happens outside the lock, so the woken waiter can take the lock at once.
        told.notify_all();
    }
};

}  // namespace

// The workers waiting for an answer, so the end of the application can
// release them all at once.
struct DesktopNotifications::Waits {
    std::mutex lock;
    // Once set, new waits return false at once instead of registering.
    bool closed = false;
    std::set<std::shared_ptr<Answer>> answers;
};

DesktopNotifications::DesktopNotifications(QDBusConnection bus, qevkit::QevNotifyQueue::LinkNormalizer normalize,
                                           QObject* parent)
    : QObject(parent), bus_(std::move(bus)), normalize_(std::move(normalize)), waits_(std::make_shared<Waits>()) {
    // Without a bus no signals are connected and authorization stays notDetermined, so pump
    // answers every banner false.
    if (!bus_.isConnected()) return;
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(onClosed(uint, uint)));
    // Owner changes count as fresh evidence and, through `ownerEvents_`, override a NameHasOwner
    // reply still in flight.
    auto* owner = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerSeen(!newOwner.isEmpty()); });
    askOwner();
}

DesktopNotifications::~DesktopNotifications() { shutDown(); }

DesktopNotifications::Authorization DesktopNotifications::authorization() const {
    if (!bus_.isConnected()) return Authorization::notDetermined;
    // The name must be known to be owned; an unknown owner counts as not authorized.
    return owned_.value_or(false) ? Authorization::authorized : Authorization::notDetermined;
}

// Unlike authorization(), an owner not yet asked about counts here as may-show.
bool DesktopNotifications::bannersMayShow() const { return bus_.isConnected() && owned_.value_or(true); }

void DesktopNotifications::askOwner() {
    // Snapshot of the owner-event count: if ownerSeen runs before the reply, the reply is older
    // and is ignored.
    const std::uint64_t asked = ownerEvents_;
    askingOwner_ = true;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", "NameHasOwner");
    call << QString::fromLatin1(kService);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        askingOwner_ = false;
        const QDBusPendingReply<bool> reply = *w;
        // A change of owner seen meanwhile is newer than this answer; an
        // error lets the banners waiting go, and the next banner asks again.
        if (asked == ownerEvents_) {
            // On error `owned_` stays unset, so the pump that follows passes the owner check and
            // authorization() answers each queued banner false.
            if (reply.isError())
                ownerAskFailed_ = true;
            else
                owned_ = reply.value();
        }
        pump();
    });
}

void DesktopNotifications::ownerSeen(bool owned) {
    // The counter is bumped before storing, so a pending NameHasOwner reply from before this event
    // is discarded.
    ++ownerEvents_;
    owned_ = owned;
    pump();
}

void DesktopNotifications::postFinding(const qevkit::QevNotifyQueue::FindingBanner& banner, Taken taken) {
    // Without a request identifier, "qev-" plus the finding id keys the banner, so a repeat of the
    // same finding replaces its earlier banner.
    const std::string route = qevkit::QevNotifyQueue::normalizeWith(normalize_, banner.deepLink);
    // Sound asks for attention in time, not for a banner that never leaves:
    // normal urgency, the sound hint and the server's own expiry.
    enqueue({banner.requestIdentifier.value_or("qev-" + banner.id), qevkit::clampBannerText(banner.title, 80),
             qevkit::clampBannerText(banner.body, 180), route, kUrgencyNormal, banner.sound, 0, std::move(taken)});
}

void DesktopNotifications::postDigest(const qevkit::NotificationDigest& digest, Taken taken) {
    // One fixed identifier means each new digest replaces the one still shown; it is low urgency,
    // silent, and its body may run to 400 characters.
    enqueue({"notify-digest", qevkit::clampBannerText(digest.title, 80), qevkit::clampBannerText(digest.body, 400),
             "findings", kUrgencyLow, false, 0, std::move(taken)});
}

void DesktopNotifications::postLaneMessage(const qevkit::LaneMessageBanner& banner, bool sound, Taken taken) {
    // Here the caller picks the sound, and the banner's own identifier keys replacement.
    enqueue({banner.requestIdentifier, qevkit::clampBannerText(banner.title, 80),
             qevkit::clampBannerText(banner.body, 180),
             qevkit::QevNotifyQueue::normalizeWith(normalize_, banner.deepLink), kUrgencyNormal, sound, 0,
             std::move(taken)});
}

bool DesktopNotifications::postFindingAndWait(const qevkit::QevNotifyQueue::FindingBanner& banner) {
    // Blocks until the server has answered this banner; it returns false if shut down, refused, or
    // unanswered in time.
    return waitFor([this, banner](Taken taken) { postFinding(banner, std::move(taken)); });
}

bool DesktopNotifications::postDigestAndWait(const qevkit::NotificationDigest& digest) {
    return waitFor([this, digest](Taken taken) { postDigest(digest, std::move(taken)); });
}

bool DesktopNotifications::waitFor(std::function<void(Taken)> post) {
    auto answer = std::make_shared<Answer>();
    {
        std::lock_guard guard(waits_->lock);
        // After shutDown no wait starts, so nothing can block on a banner that will never be
        // answered.
        if (waits_->closed) return false;
        waits_->answers.insert(answer);
    }
    std::weak_ptr<Waits> waits = waits_;
    // Removes this wait from the registry on each exit; the weak pointer lets it run even after
    // the registry is gone.
    auto forget = [waits, answer] {
        if (auto w = waits.lock()) {
            std::lock_guard guard(w->lock);
            w->answers.erase(answer);
        }
    };
    if (QThread::currentThread() == thread()) {
        // Asked on the GUI thread itself: the answer comes through its events.
        QEventLoop loop;
        // The callback quits the nested loop. The check after post covers a banner answered
        // synchronously, for example one refused at once, so exec is never entered with no answer
        // left to come.
        post([answer, &loop](bool taken) {
            answer->tell(taken);
            loop.quit();
        });
        if (!answer->taken) loop.exec();
        forget();
        return answer->taken.value_or(false);
    }
    // From a worker, the post is queued onto the object's thread, so the queue and the bus call
    // run there.
    QMetaObject::invokeMethod(
        this, [post = std::move(post), answer] { post([answer](bool taken) { answer->tell(taken); }); },
        Qt::QueuedConnection);
    // The wait allows 2 × kCallTimeoutMs + 1000 ms, which covers a call already under way with
    // this identifier and then this banner's own call; on time-out `taken` stays empty.
    std::unique_lock lock(answer->lock);
    // A banner may wait behind one call under the same identifier.
    answer->told.wait_for(lock, std::chrono::milliseconds(2 * kCallTimeoutMs + 1000),
                          [&] { return answer->taken.has_value(); });
    // An expired wait reads as false; a late tell still finds the Answer alive, because the posted
    // callback shares it.
    const bool taken = answer->taken.value_or(false);
    lock.unlock();
    forget();
    return taken;
}

void DesktopNotifications::shutDown() {
    // The flag is set first, so a callback that re-enters enqueue or pump finds the service
    // closed.
    shutDown_ = true;
    // The containers are moved out before the callbacks run, so a callback cannot disturb the
    // container being walked.
    auto queued = std::move(queue_);
    queue_.clear();
    for (auto& banner : queued)
        if (banner.taken) banner.taken(false);
    // Calls under way lose their callback here; when a reply lands later, answered() finds no
    // entry in `calls_` and calls nothing.
    auto underWay = std::move(calls_);
    calls_.clear();
    for (auto& [watcher, taken] : underWay)
        if (taken) taken(false);
    std::set<std::shared_ptr<Answer>> answers;
    {
        std::lock_guard guard(waits_->lock);
        waits_->closed = true;
        answers.swap(waits_->answers);
    }
    // Blocked workers are released outside the registry lock.
    for (const auto& answer : answers) answer->tell(false);
}

void DesktopNotifications::enqueue(Banner banner) {
    if (shutDown_) {
        if (banner.taken) banner.taken(false);
        return;
    }
    queue_.push_back(std::move(banner));
    pump();
}

void DesktopNotifications::pump() {
    while (!queue_.empty() && !shutDown_) {
        // The banners wait for the bus to say whether the server is there.
        if (!owned_ && bus_.isConnected() && !ownerAskFailed_) {
            if (!askingOwner_) askOwner();
            return;
        }
        // When not authorized, each banner is answered false and dropped, and the loop moves on to
        // the next.
        if (authorization() != Authorization::authorized) {
            Banner banner = std::move(queue_.front());
            queue_.pop_front();
            if (banner.taken) banner.taken(false);
            continue;
        }
        // Capabilities are fetched lazily before the first send; the reply's pump resumes the
        // queue.
        if (!capabilities_) {
            askCapabilities();
            return;
        }
        // Order is strict: a banner whose identifier has a call under way holds up the whole queue
        // until answered() pumps again.
        if (underWay_.contains(queue_.front().requestIdentifier)) return;
        Banner banner = std::move(queue_.front());
        queue_.pop_front();
        send(std::move(banner));
    }
    // An emptied queue clears the failed-ask flag and forgets any capabilities the server did not
    // report, so the next banner asks afresh.
    if (queue_.empty()) ownerAskFailed_ = false;
    if (queue_.empty() && !capabilitiesKnown_) capabilities_.reset();
}

void DesktopNotifications::askCapabilities() {
    if (askingCapabilities_) return;
    askingCapabilities_ = true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        askingCapabilities_ = false;
        const QDBusPendingReply<QStringList> reply = *w;
        // A server that does not say goes on with none; it is asked again
        // for the next banner.
        capabilities_ = reply.isError() ? QStringList{} : reply.value();
        // A good answer survives empty queues; the empty list from an error lasts only until the
        // queue drains.
        capabilitiesKnown_ = !reply.isError();
        pump();
    });
}

void DesktopNotifications::send(Banner banner) {
    const QStringList& caps = *capabilities_;
    QStringList actions;
    // The default action and the open action share one label; the server reports whichever key was
    // chosen in ActionInvoked.
    if (caps.contains("actions")) {
        const QString open = q(qevkit::L10n::shared().t("vl.services.openQev"));
        actions << QString::fromLatin1(kDefaultAction.data(), kDefaultAction.size()) << open
                << QString::fromLatin1(kOpenQevAction.data(), kOpenQevAction.size()) << open;
    }
    QVariantMap hints;
    // The notification spec carries urgency as a byte.
    hints["urgency"] = QVariant::fromValue<uchar>(static_cast<uchar>(banner.urgency));
    hints["desktop-entry"] = kDesktopEntry;
    hints["category"] = "x-vantorel.finding";
    // Without sound, the banner asks explicitly for silence rather than leaving the choice to the
    // server.
    if (banner.sound)
        hints["sound-name"] = "message-new-instant";
    else
        hints["suppress-sound"] = true;
    // The body is escaped only when the server interprets markup; otherwise it is shown as
    // written.
    const std::string shownBody = caps.contains("body-markup") ? escapeBodyMarkup(banner.body) : banner.body;
    // When this identifier is still on screen, its server id goes in `replaces`, so the server
    // updates that banner instead of adding one.
    if (auto it = serverIds_.find(banner.requestIdentifier); it != serverIds_.end()) banner.replaces = it->second;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    call << QString(kAppName) << banner.replaces << QString() << q(banner.title) << q(shownBody) << actions << hints
         << kServerExpiry;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    // The identifier is marked under way before returning to pump, which holds later banners with
    // it until the reply.
    underWay_.insert(banner.requestIdentifier);
    // The callback lives in `calls_`, not in the lambda, so shutDown can answer it and drop it;
    // the banner copied into the lambda has none.
    calls_[watcher] = std::move(banner.taken);
    banner.taken = nullptr;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, banner = std::move(banner)](QDBusPendingCallWatcher* w) { answered(w, banner); });
}

void DesktopNotifications::answered(QDBusPendingCallWatcher* watcher, const Banner& banner) {
    watcher->deleteLater();
    Taken taken;
    if (auto it = calls_.find(watcher); it != calls_.end()) {
        taken = std::move(it->second);
        calls_.erase(it);
    }
    underWay_.erase(banner.requestIdentifier);
    const QDBusPendingReply<uint> reply = *watcher;
    // An error or a zero id both count as not shown.
    const bool shown = !reply.isError() && reply.value() != 0;
    if (shown) {
        const uint id = reply.value();
        // When the server gave a new id instead of reusing the replaced one, the old id's entry is
        // dropped.
        if (banner.replaces != 0 && banner.replaces != id) shown_.erase(banner.replaces);
        serverIds_[banner.requestIdentifier] = id;
        shown_[id] = {banner.requestIdentifier, banner.deepLink};
    }
    // The answer comes first; then the queue resumes and may now send a banner that was held
    // behind this identifier.
    if (taken) taken(shown);
    pump();
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action) {
    auto it = shown_.find(id);
    if (it == shown_.end()) return;  // another program's notification
    // deepLinkOfResponse picks the link from the chosen action key and the banner's normalized
    // deep link.
    emit openRequested(deepLinkOfResponse(it->second.deepLink, action.toStdString(), normalize_));
}

void DesktopNotifications::onClosed(uint id, uint) {
    auto it = shown_.find(id);
    if (it == shown_.end()) return;
    // Once the banner is closed, its identifier has nothing left to replace, so the next post with
    // it shows a new banner.
    serverIds_.erase(it->second.requestIdentifier);
    shown_.erase(it);
}

}  // namespace vantorel
