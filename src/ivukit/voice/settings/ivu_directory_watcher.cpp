#include "ivukit/voice/settings/ivu_directory_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

namespace ivukit {
namespace {

using WatchClock = std::chrono::steady_clock;
constexpr auto kSettle = std::chrono::milliseconds(120);
constexpr auto kRetryFolder = std::chrono::milliseconds(2000);
constexpr auto kFolderGone = std::chrono::milliseconds(500);

void makeWatchedFolder(const std::string& directory) {
    std::error_code ignored;
    std::filesystem::path path(directory);
    std::filesystem::path built;
    for (const auto& part : path) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

int millisUntil(WatchClock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - WatchClock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

}  // namespace

IvuDirectoryWatcher::IvuDirectoryWatcher(std::string directory, std::string fileName, std::function<void()> onChange)
    : directory_(std::move(directory)), fileName_(std::move(fileName)), onChange_(std::move(onChange)) {}

IvuDirectoryWatcher::~IvuDirectoryWatcher() { stop(); }

void IvuDirectoryWatcher::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return;
    // Armed before start returns: a change made right after is seen.
    std::promise<void> armed;
    std::future<void> armedFuture = armed.get_future();
    thread_ = std::thread(&IvuDirectoryWatcher::run, this, wake_, std::move(armed));
    armedFuture.wait();
}

void IvuDirectoryWatcher::stop() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(wake_);
    wake_ = -1;
}

void IvuDirectoryWatcher::run(int wake, std::promise<void> armed) {
    const int events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (events < 0) return armed.set_value();
    bool told = false;
    int watch = -1;
    std::optional<WatchClock::time_point> armAt = WatchClock::now();
    std::optional<WatchClock::time_point> callAt;
    constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    for (;;) {
        if (armAt && WatchClock::now() >= *armAt) {
            armAt.reset();
            makeWatchedFolder(directory_);
            watch = ::inotify_add_watch(events, directory_.c_str(), kMask);
            if (watch < 0) armAt = WatchClock::now() + kRetryFolder;
            if (!told) armed.set_value();
            told = true;
        }
        if (callAt && WatchClock::now() >= *callAt) {
            callAt.reset();
            if (onChange_) onChange_();
        }
        int timeout = -1;
        for (const auto& when : {armAt, callAt})
            if (when) timeout = timeout < 0 ? millisUntil(*when) : std::min(timeout, millisUntil(*when));
        pollfd fds[2] = {{wake, POLLIN, 0}, {events, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;
        if (!(fds[1].revents & POLLIN)) continue;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(events, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->wd != watch) continue;
                if (event->len > 0 && fileName_ != event->name) continue;  // another entry of the folder
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(events, watch);
                    watch = -1;
                    armAt = WatchClock::now() + kFolderGone;
                }
                if (!callAt) callAt = WatchClock::now() + kSettle;
            }
        }
    }
    ::close(events);
}

}  // namespace ivukit
