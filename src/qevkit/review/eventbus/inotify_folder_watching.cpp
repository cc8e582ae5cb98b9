/*
 * Runs a background thread that polls an inotify descriptor and an eventfd, drains every pending
 * event, then calls back the watches whose descriptors changed. Shared owns both descriptors, the
 * thread and a callback table keyed by watch descriptor, then by token, so several watches of one
 * folder share one kernel watch. Each returned watch holds Shared alive and removes its token on
 * destruction. It takes the dispatch mutex first, so it cannot return while its callback runs.
 */
#include "qevkit/review/eventbus/inotify_folder_watching.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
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
    std::map<int, std::map<std::uint64_t, std::shared_ptr<OnChange>>> byWatch;
    std::set<int> gone;  // watches the kernel ended (folder removed)
    std::uint64_t nextToken = 1;
    std::thread thread;

    // If either descriptor fails, no thread starts and usable() stays false, so watch() returns
    // null for every folder.
    Shared() {
        inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (inotifyFd < 0 || wakeFd < 0) {
            watchLog().error("no folder watching: inotify or eventfd could not be created");
            return;
        }
        thread = std::thread([this] { run(); });
    }

    ~Shared() {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            // Any write makes the wake descriptor readable, which run() treats as a stop; the join
            // then waits out a dispatch in progress.
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
            thread.join();
        }
        if (inotifyFd >= 0) ::close(inotifyFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    bool usable() const { return thread.joinable(); }

    void run() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                watchLog().error("folder watching stopped: poll failed");
                return;
            }
            if (fds[1].revents != 0) return;
            if ((fds[0].revents & POLLIN) == 0) continue;

            std::set<int> changed;
            bool overflow = false;
            for (;;) {
                const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
                // The descriptor is non-blocking, so reads repeat until nothing is left, and
                // events from several reads fold into one set.
                if (n <= 0) break;  // EAGAIN: drained
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->mask & IN_Q_OVERFLOW) overflow = true;
                    // Queue-overflow events carry wd -1 and are not added here; the overflow flag
                    // instead makes dispatchTo call every watch.
                    if (event->wd >= 0) changed.insert(event->wd);
                    // IN_IGNORED marks a watch the kernel ended; recording it lets remove() skip
                    // inotify_rm_watch.
                    if (event->mask & IN_IGNORED) {
                        std::lock_guard guard(lock);
                        gone.insert(event->wd);
                    }
                    // Each record is a fixed header plus len bytes of name; e.g. a 16-byte header
                    // with len 16 advances 32 bytes.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            dispatchTo(changed, overflow);
        }
    }

    void dispatchTo(const std::set<int>& changed, bool all) {
        std::lock_guard running(dispatch);
        // Callbacks are copied out as shared pointers under lock and run after it is released,
        // while dispatch stays held throughout.
        std::vector<std::shared_ptr<OnChange>> calls;
        {
            std::lock_guard guard(lock);
            for (const auto& [wd, callbacks] : byWatch) {
                if (!all && !changed.contains(wd)) continue;
                for (const auto& entry : callbacks) calls.push_back(entry.second);
            }
        }
        for (const auto& call : calls) (*call)();
    }

    void remove(int wd, std::uint64_t token) {
        std::lock_guard running(dispatch);
        std::lock_guard guard(lock);
        auto it = byWatch.find(wd);
        if (it == byWatch.end()) return;
        // Erasing one token keeps other watches of the same folder; the kernel watch is removed
        // only when its last token goes.
        it->second.erase(token);
        if (!it->second.empty()) return;
        byWatch.erase(it);
        // A watch the kernel already ended must not be removed again: its
        // number may belong to a newer watch by now.
        if (!gone.erase(wd)) ::inotify_rm_watch(inotifyFd, wd);
    }
};

namespace {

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

std::unique_ptr<FolderWatch> InotifyFolderWatching::watch(const std::string& folder, OnChange onChange) {
    if (!shared_->usable() || !onChange) return nullptr;
    std::lock_guard guard(shared_->lock);
    const int wd = ::inotify_add_watch(shared_->inotifyFd, folder.c_str(), eventMask() | IN_ONLYDIR);
    if (wd < 0) return nullptr;
    // The kernel may reuse a number it ended earlier, so a stale gone entry is cleared. Watching
    // an already watched folder returns the same wd, so the callback joins that list.
    shared_->gone.erase(wd);
    const std::uint64_t token = shared_->nextToken++;
    shared_->byWatch[wd].emplace(token, std::make_shared<OnChange>(std::move(onChange)));
    return std::make_unique<InotifyFolderWatch>(shared_, wd, token);
}

}  // namespace qevkit
