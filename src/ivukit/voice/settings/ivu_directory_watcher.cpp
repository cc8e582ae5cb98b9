#include "ivukit/voice/settings/ivu_directory_watcher.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>

namespace ivukit {
namespace {

constexpr std::uint32_t kWatchedFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                               IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

void makeWatchedFolder(const std::string& directory) {
    std::filesystem::path built;
    for (const auto& part : std::filesystem::path(directory)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

void nudgeEventFd(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

}  // namespace

// Timers run by the watcher's own thread, for owners that give none.
class IvuDirectoryWatcher::LoopTimers final : public qevkit::Scheduler {
public:
    using Steady = std::chrono::steady_clock;
    explicit LoopTimers(int wake) : wake_(wake) {}

    TaskId post(Task task) override { return postAfter(std::chrono::milliseconds{0}, std::move(task)); }
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override {
        TaskId id = 0;
        {
            std::lock_guard lock(mutex_);
            id = next_++;
            queue_.emplace(std::make_pair(Steady::now() + delay, id), std::move(task));
        }
        nudgeEventFd(wake_);  // the loop works out its wait again
        return id;
    }
    void cancel(TaskId id) override {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [id](const auto& entry) { return entry.first.second == id; });
    }

    // Runs what is due; answers how long poll may wait for the next (-1: nothing queued).
    int runDue() {
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return -1;
                const auto left = queue_.begin()->first.first - Steady::now();
                if (left > Steady::duration::zero())
                    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
                task = std::move(queue_.begin()->second);
                queue_.erase(queue_.begin());
            }
            task();
        }
    }

private:
    int wake_;
    std::mutex mutex_;
    TaskId next_ = 1;
    std::multimap<std::pair<Steady::time_point, TaskId>, Task> queue_;
};

// What the reader thread and the timers share; timers hold it weakly.
struct IvuDirectoryWatcher::Core : std::enable_shared_from_this<Core> {
    std::string directory;
    std::string fileName;
    std::function<void()> onChange;
    std::shared_ptr<qevkit::Scheduler> timers;

    std::mutex mutex;
    int events = -1;
    int watch = -1;
    bool stopped = true;
    std::optional<qevkit::Scheduler::TaskId> foldTask;
    std::optional<qevkit::Scheduler::TaskId> armTask;

    // The callers below hold `mutex`.
    void arm() {
        if (stopped || watch >= 0 || events < 0) return;
        makeWatchedFolder(directory);
        watch = ::inotify_add_watch(events, directory.c_str(), kWatchedFolderEvents);
        if (watch < 0) armLater(folderRetryDelay);
    }

    void armLater(std::chrono::milliseconds delay) {
        if (armTask) timers->cancel(*armTask);
        armTask = timers->postAfter(delay, [weak = weak_from_this()] {
            const std::shared_ptr<Core> core = weak.lock();
            if (!core) return;
            std::lock_guard lock(core->mutex);
            core->armTask.reset();
            core->arm();
        });
    }

    // The fold: the first event of a burst sets the callback 0.12 s ahead;
    // later ones are absorbed into it.
    void foldLater() {
        if (foldTask || stopped) return;
        foldTask = timers->postAfter(settle, [weak = weak_from_this()] {
            const std::shared_ptr<Core> core = weak.lock();
            if (!core) return;
            std::function<void()> tell;
            {
                std::lock_guard lock(core->mutex);
                core->foldTask.reset();
                if (core->stopped) return;
                tell = core->onChange;
            }
            if (tell) tell();
        });
    }

    void take(const inotify_event& event) {
        if (stopped || event.wd != watch || watch < 0) return;
        if (event.len > 0 && fileName != event.name) return;  // another entry of the folder
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(events, watch);
            watch = -1;
            armLater(folderGoneDelay);
        }
        foldLater();
    }

    void halt() {
        stopped = true;
        if (foldTask) timers->cancel(*foldTask);
        if (armTask) timers->cancel(*armTask);
        foldTask.reset();
        armTask.reset();
        if (watch >= 0 && events >= 0) ::inotify_rm_watch(events, watch);
        watch = -1;
    }
};

IvuDirectoryWatcher::IvuDirectoryWatcher(std::string directory, std::string fileName, std::function<void()> onChange,
                                         std::shared_ptr<qevkit::Scheduler> timers)
    : core_(std::make_shared<Core>()) {
    core_->directory = std::move(directory);
    core_->fileName = std::move(fileName);
    core_->onChange = std::move(onChange);
    core_->timers = std::move(timers);
}

IvuDirectoryWatcher::~IvuDirectoryWatcher() { stop(); }

void IvuDirectoryWatcher::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return;
    const int events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (events < 0) {
        ::close(wake_);
        wake_ = -1;
        return;
    }
    if (!core_->timers) {
        ownTimers_ = std::make_shared<LoopTimers>(wake_);
        core_->timers = ownTimers_;
    }
    {
        // Armed before start returns: a change made right after is seen.
        std::lock_guard coreLock(core_->mutex);
        core_->stopped = false;
        core_->events = events;
        core_->arm();
    }
    ending_ = false;
    thread_ = std::thread(&IvuDirectoryWatcher::run, this, events);
}

void IvuDirectoryWatcher::stop() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    int events = -1;
    {
        std::lock_guard coreLock(core_->mutex);
        core_->halt();
        events = core_->events;
        core_->events = -1;
    }
    ending_ = true;
    nudgeEventFd(wake_);
    thread_.join();
    ::close(events);
    ::close(wake_);
    wake_ = -1;
    if (ownTimers_) {
        core_->timers.reset();
        ownTimers_.reset();
    }
}

bool IvuDirectoryWatcher::caughtUp() const {
    int queued = 0;
    {
        std::lock_guard lock(core_->mutex);  // stop() cannot close the queue meanwhile
        if (core_->events < 0) return true;
        if (::ioctl(core_->events, FIONREAD, &queued) != 0) return false;
    }
    // Queue empty means the reader has read it; back in poll means it has
    // also taken what it read.
    return queued == 0 && waiting_.load();
}

void IvuDirectoryWatcher::run(int events) {
    for (;;) {
        const int timeout = ownTimers_ ? ownTimers_->runDue() : -1;
        pollfd fds[2] = {{wake_, POLLIN, 0}, {events, POLLIN, 0}};
        waiting_ = true;
        const int ready = ::poll(fds, 2, timeout);
        waiting_ = false;
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            if (ending_) break;
        }
        if (!(fds[1].revents & POLLIN)) continue;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(events, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard lock(core_->mutex);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                core_->take(*event);
            }
        }
    }
}

}  // namespace ivukit
