/*
 * Serves every folder watch from one inotify descriptor read by one thread. The thread polls that
 * descriptor and an eventfd, and a write to the eventfd from Shared's destructor ends it. Each
 * wake drains all queued events and groups them by watch descriptor. Each listener then gets the
 * ones its mask asked for in one call. Watch handles and the watching object share Shared through
 * shared_ptr, so the thread lives until the last of them is gone; `dispatch` orders callbacks
 * against removals and `lock` guards the listener tables.
 */
#include "qevkit/foundation/files/inotify_folder_watching.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/foundation/core/log.h"

namespace qevkit {

namespace {

const Log& watchLog() {
    static const Log instance = Log::application("eventbus");
    return instance;
}

}  // namespace

struct InotifyFolderWatching::Shared {
    int inotifyFd = -1;
    int wakeFd = -1;
    // Held while callbacks run; a watch ending takes it first, so once its
    // destructor returns its callback is neither running nor will run.
    std::mutex dispatch;
    std::mutex lock;  // guards what follows; taken after `dispatch`
    struct Listener {
        std::uint32_t mask = 0;  // the events it asked for
        std::shared_ptr<OnEvents> call;
    };
    // Listeners per kernel watch descriptor, keyed by a token per watch, since several watches of
    // one folder get the same descriptor back from inotify_add_watch.
    std::map<int, std::map<std::uint64_t, Listener>> byWatch;
    std::set<int> gone;  // watches the kernel ended (folder removed)
    // Starts at 1 and only grows, so tokens under one descriptor never collide.
    std::uint64_t nextToken = 1;
    std::thread thread;
    std::atomic<bool> waiting{false};  // the reader sits in poll

    // When either descriptor cannot be created no thread starts, which leaves usable() false;
    // whichever descriptor did open is closed by the destructor.
    Shared() {
        inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (inotifyFd < 0 || wakeFd < 0) {
            watchLog().error("no folder watching: inotify or eventfd could not be created");
            return;
        }
        thread = std::thread([this] { run(); });
    }

    // Writing 1 to the eventfd makes it readable, which ends run; only after the join are the
    // descriptors the thread reads closed.
    ~Shared() {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
            thread.join();
        }
        if (inotifyFd >= 0) ::close(inotifyFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    bool usable() const { return thread.joinable(); }

    void run() {
        // Large enough for many events per read, and aligned so each event header can be read in
        // place.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            waiting = true;
            // A timeout of -1 waits without limit; only the wake descriptor or a poll failure ends
            // the loop.
            const int ready = ::poll(fds, 2, -1);
            waiting = false;
            if (ready < 0) {
                if (errno == EINTR) continue;
                watchLog().error("folder watching stopped: poll failed");
                return;
            }
            // Any readiness of the wake descriptor ends the thread, even with events pending,
            // without reading them.
            if (fds[1].revents != 0) return;
            if ((fds[0].revents & POLLIN) == 0) continue;

            std::map<int, std::vector<FolderEvent>> changed;
            bool overflow = false;
            for (;;) {
                const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
                // The descriptor is non-blocking, so reading stops once the queue is empty,
                // folding everything pending into one dispatch.
                if (n <= 0) break;  // EAGAIN: drained
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->mask & IN_Q_OVERFLOW) overflow = true;
                    // The overflow event carries a wd of -1, so it is kept only as the flag, never
                    // under a watch.
                    if (event->wd >= 0)
                        changed[event->wd].push_back({event->len > 0 ? std::string(event->name) : std::string(),
                                                      event->mask});
                    // IN_IGNORED means the kernel ended this descriptor; remembering it keeps
                    // remove from calling inotify_rm_watch on a number the kernel may hand out
                    // again.
                    if (event->mask & IN_IGNORED) {
                        std::lock_guard guard(lock);
                        gone.insert(event->wd);
                    }
                    // Each record is the fixed header followed by `len` bytes of padded name, so a
                    // name length of 16 advances by the header size plus 16.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            dispatchTo(changed, overflow);
        }
    }

    // Each listener gets the events it asked for, the end of its watch, and
    // word of an overflow.
    void dispatchTo(const std::map<int, std::vector<FolderEvent>>& changed, bool overflow) {
        std::lock_guard running(dispatch);
        std::vector<std::pair<std::shared_ptr<OnEvents>, std::vector<FolderEvent>>> calls;
        {
            std::lock_guard guard(lock);
            for (const auto& [wd, listeners] : byWatch) {
                const auto events = changed.find(wd);
                for (const auto& [token, listener] : listeners) {
                    std::vector<FolderEvent> taken;
                    if (events != changed.end())
                        for (const FolderEvent& event : events->second)
                            if (event.mask & (listener.mask | IN_IGNORED)) taken.push_back(event);
                    if (overflow) taken.push_back({{}, IN_Q_OVERFLOW});
                    if (!taken.empty()) calls.emplace_back(listener.call, std::move(taken));
                }
            }
        }
        // The calls run after `lock` is released but with `dispatch` still held, so a watch being
        // destroyed waits here until they finish.
        for (const auto& [call, events] : calls) (*call)(events);
    }

    // Takes `dispatch` before `lock`, the same order as dispatchTo, so the two cannot deadlock
    // against each other.
    void remove(int wd, std::uint64_t token) {
        std::lock_guard running(dispatch);
        std::lock_guard guard(lock);
        auto it = byWatch.find(wd);
        if (it == byWatch.end()) return;
        it->second.erase(token);
        // The kernel watch stays while other listeners of the same folder remain.
        if (!it->second.empty()) return;
        byWatch.erase(it);
        // A watch the kernel already ended must not be removed again: its
        // number may belong to a newer watch by now.
        if (!gone.erase(wd)) ::inotify_rm_watch(inotifyFd, wd);
    }
};

namespace {

// The handle given for one listener: its shared_ptr keeps the reader thread alive, and its
// destructor removes the listener, waiting for any callback in progress.
class InotifyFolderWatch final : public FolderWatch {
public:
    InotifyFolderWatch(std::shared_ptr<InotifyFolderWatching::Shared> shared, int wd, std::uint64_t token)
        : shared_(std::move(shared)), wd_(wd), token_(token) {}
    ~InotifyFolderWatch() override { shared_->remove(wd_, token_); }

private:
    std::shared_ptr<InotifyFolderWatching::Shared> shared_;
    int wd_;
    std::uint64_t token_;
};

}  // namespace

InotifyFolderWatching::InotifyFolderWatching() : shared_(std::make_shared<Shared>()) {}

InotifyFolderWatching::~InotifyFolderWatching() = default;

unsigned InotifyFolderWatching::eventMask() {
    return IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_CLOSE_WRITE;
}

bool InotifyFolderWatching::usable() const { return shared_->usable(); }

bool InotifyFolderWatching::caughtUp() const {
    // With no reader thread nothing will ever be delivered, so there is nothing to wait for.
    if (!shared_->usable()) return true;
    int queued = 0;
    // FIONREAD gives the bytes still queued on the inotify descriptor; if it fails, the answer is
    // not caught up.
    if (::ioctl(shared_->inotifyFd, FIONREAD, &queued) != 0) return false;
    // Queue empty means the reader has read it; back in poll means it has
    // also handed over what it read.
    return queued == 0 && shared_->waiting.load();
}

std::unique_ptr<FolderWatch> InotifyFolderWatching::watch(const std::string& folder, OnChange onChange) {
    if (!onChange) return nullptr;
    // No extra events: the event list is dropped and only the fact of a change is passed on.
    return watchEvents(folder, 0, [call = std::move(onChange)](const std::vector<FolderEvent>&) { call(); });
}

std::unique_ptr<FolderWatch> InotifyFolderWatching::watchEvents(const std::string& folder, std::uint32_t moreEvents,
                                                                OnEvents onEvents) {
    if (!shared_->usable() || !onEvents) return nullptr;
    const std::uint32_t mask = eventMask() | moreEvents;
    // Held across the add, so the reader's `gone` insertions cannot interleave with the table
    // update below.
    std::lock_guard guard(shared_->lock);
    // Added to what other watches of the same folder asked for; each
    // listener is handed only its own events.
    const int wd = ::inotify_add_watch(shared_->inotifyFd, folder.c_str(), mask | IN_ONLYDIR | IN_MASK_ADD);
    // Fails, for example, for a missing path, for a path that is not a folder (IN_ONLYDIR), or
    // without permission.
    if (wd < 0) return nullptr;
    // A reused descriptor number may still sit in `gone` from a watch the kernel ended; clearing
    // it keeps remove from skipping inotify_rm_watch for this live watch.
    shared_->gone.erase(wd);
    const std::uint64_t token = shared_->nextToken++;
    // The stored mask omits the add flags, so dispatch filters by exactly the events this listener
    // wanted.
    shared_->byWatch[wd].emplace(token, Shared::Listener{mask, std::make_shared<OnEvents>(std::move(onEvents))});
    return std::make_unique<InotifyFolderWatch>(shared_, wd, token);
}

}  // namespace qevkit
