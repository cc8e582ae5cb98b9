/*
 * Watches one folder through the kit's inotify watching and turns events for one file name into a
 * delayed, folded `onChange`. The kit's reader thread hands each event to `Core::take` under
 * Core's mutex; `take` drops events from older watches and other entries, posts the fold timer,
 * and, when the folder itself goes, parks the watch and posts a re-arm. Timers go either to the
 * owner's scheduler or to `LoopTimers`, which `runTimers` drives by polling an eventfd. `stop`
 * halts the timers, drops the watches outside Core's lock, and only then joins the watcher's own
 * timer thread.
 */
#include "ivukit/voice/settings/ivu_directory_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "qevkit/foundation/files/inotify_folder_watching.h"

namespace ivukit {
namespace {

// Beyond the kit's entry events: writes in place and the folder's own end.
constexpr std::uint32_t kMoreFolderEvents = IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF;

// Creates each part of the path in turn with mode 0700. An existing part is passed over; any other
// mkdir failure stops early, and `arm` then fails and retries.
void makeWatchedFolder(const std::string& directory) {
    std::filesystem::path built;
    for (const auto& part : std::filesystem::path(directory)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

void nudgeEventFd(int fd) {
    const std::uint64_t one = 1;
    // Adds one to the eventfd counter so that a poll on it wakes. The write's result is not
    // checked.
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

}  // namespace

// Timers run by the watcher's own timer thread, for owners that give none.
class IvuDirectoryWatcher::LoopTimers final : public qevkit::Scheduler {
public:
    using Steady = std::chrono::steady_clock;
    explicit LoopTimers(int wake) : wake_(wake) {}

    // Runs on the timer thread's next pass.
    TaskId post(Task task) override { return postAfter(std::chrono::milliseconds{0}, std::move(task)); }
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override {
        TaskId id = 0;
        {
            std::lock_guard lock(mutex_);
            id = next_++;
            // Keyed by due time and then id, so tasks due at the same instant run in the order
            // they were posted.
            queue_.emplace(std::make_pair(Steady::now() + delay, id), std::move(task));
        }
        // The loop is nudged after the lock is released.
        nudgeEventFd(wake_);  // the loop works out its wait again
        return id;
    }
    void cancel(TaskId id) override {
        std::lock_guard lock(mutex_);
        // A task that `runDue` has already taken out is not in the queue, so cancelling it does
        // nothing.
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
            // The task runs outside the lock, so it may post or cancel timers itself.
            task();
        }
    }

private:
    int wake_;
    std::mutex mutex_;
    TaskId next_ = 1;
    std::multimap<std::pair<Steady::time_point, TaskId>, Task> queue_;
};

// What the kit's reader thread and the timers share; both hold it weakly.
struct IvuDirectoryWatcher::Core : std::enable_shared_from_this<Core> {
    std::string directory;
    std::string fileName;
    std::function<void()> onChange;
    std::shared_ptr<qevkit::Scheduler> timers;

    std::mutex mutex;
    std::shared_ptr<qevkit::InotifyFolderWatching> watching;
    std::unique_ptr<qevkit::FolderWatch> watch;
    // A watch whose folder went: ended by the next arm, never from its own
    // callback.
    std::unique_ptr<qevkit::FolderWatch> endedWatch;
    std::uint64_t generation = 0;  // which watch's events count
    // Starts true, so `arm` and `take` do nothing until `start`.
    bool stopped = true;
    std::optional<qevkit::Scheduler::TaskId> foldTask;
    std::optional<qevkit::Scheduler::TaskId> armTask;

    // The callers below hold `mutex`.
    void arm() {
        // Arms only when running with no current watch; the folder is made first.
        if (stopped || watch || !watching) return;
        makeWatchedFolder(directory);
        // The new generation makes `take` ignore events that an older watch still delivers.
        const std::uint64_t armed = ++generation;
        watch = watching->watchEvents(directory, kMoreFolderEvents,
                                      [weak = weak_from_this(), armed](const std::vector<qevkit::FolderEvent>& events) {
                                          const std::shared_ptr<Core> core = weak.lock();
                                          if (!core) return;
                                          std::lock_guard lock(core->mutex);
                                          for (const qevkit::FolderEvent& event : events) core->take(event, armed);
                                      });
        // A watch that could not be made is tried again after `folderRetryDelay`.
        if (!watch) armLater(folderRetryDelay);
    }

    void armLater(std::chrono::milliseconds delay) {
        // At most one re-arm is pending; a new request replaces the one before it.
        if (armTask) timers->cancel(*armTask);
        armTask = timers->postAfter(delay, [weak = weak_from_this()] {
            const std::shared_ptr<Core> core = weak.lock();
            if (!core) return;
            std::unique_ptr<qevkit::FolderWatch> ended;
            {
                std::lock_guard lock(core->mutex);
                core->armTask.reset();
                ended = std::move(core->endedWatch);
            }
            ended.reset();  // outside the lock: its callback may be waiting for it
            std::lock_guard lock(core->mutex);
            core->arm();
        });
    }

    // The fold: the first event of a burst sets the callback 0.12 s ahead;
    // later ones are absorbed into it.
    void foldLater() {
        // For example, events at 0, 50 and 100 ms give one `onChange` at 120 ms. An event at 130
        // ms starts a new fold, due at 250 ms.
        if (foldTask || stopped) return;
        foldTask = timers->postAfter(settle, [weak = weak_from_this()] {
            const std::shared_ptr<Core> core = weak.lock();
            if (!core) return;
            std::function<void()> tell;
            {
                std::lock_guard lock(core->mutex);
                core->foldTask.reset();
                if (core->stopped) return;
                // `onChange` is copied under the lock and called after the lock is released.
                tell = core->onChange;
            }
            if (tell) tell();
        });
    }

    void take(const qevkit::FolderEvent& event, std::uint64_t armed) {
        if (stopped || armed != generation || !watch) return;
        // Events without a name, which belong to the folder itself, pass this check.
        if (!event.name.empty() && fileName != event.name) return;  // another entry of the folder
        // The folder was deleted or moved, or its watch was dropped. The watch is parked and a
        // re-arm is posted, and the fold still runs so the owner reads again.
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            endedWatch = std::move(watch);
            armLater(folderGoneDelay);
        }
        foldLater();
    }

    // Only timers are stopped here; `stop` drops the watches afterwards.
    void halt() {
        stopped = true;
        if (foldTask) timers->cancel(*foldTask);
        if (armTask) timers->cancel(*armTask);
        foldTask.reset();
        armTask.reset();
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

// If inotify cannot be used or the eventfd fails, `start` returns with `running_` still false, so
// a later `start` tries again.
void IvuDirectoryWatcher::start() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    auto watching = std::make_shared<qevkit::InotifyFolderWatching>();
    if (!watching->usable()) return;
    if (!core_->timers) {
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) return;
        ownTimers_ = std::make_shared<LoopTimers>(wake_);
        core_->timers = ownTimers_;
        // Reset so that a thread started after a stop does not end at once.
        ending_ = false;
        timerThread_ = std::thread(&IvuDirectoryWatcher::runTimers, this);
    }
    {
        // Armed before start returns: a change made right after is seen.
        std::lock_guard coreLock(core_->mutex);
        core_->stopped = false;
        core_->watching = std::move(watching);
        core_->arm();
    }
    running_ = true;
}

void IvuDirectoryWatcher::stop() {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    std::unique_ptr<qevkit::FolderWatch> watch;
    std::unique_ptr<qevkit::FolderWatch> ended;
    std::shared_ptr<qevkit::InotifyFolderWatching> watching;
    {
        std::lock_guard coreLock(core_->mutex);
        core_->halt();
        watch = std::move(core_->watch);
        ended = std::move(core_->endedWatch);
        watching = std::move(core_->watching);
    }
    // Ended outside the lock, which a running callback may be waiting for;
    // once they are gone no callback runs.
    watch.reset();
    ended.reset();
    watching.reset();
    // Only the watcher's own thread is joined. `ending_` is set before the nudge so that
    // `runTimers` leaves on that wake.
    if (timerThread_.joinable()) {
        ending_ = true;
        nudgeEventFd(wake_);
        timerThread_.join();
        ::close(wake_);
        wake_ = -1;
        // Cleared so that the next `start` builds fresh `LoopTimers` and a new thread.
        core_->timers.reset();
        ownTimers_.reset();
    }
}

bool IvuDirectoryWatcher::caughtUp() const {
    std::shared_ptr<qevkit::InotifyFolderWatching> watching;
    {
        std::lock_guard lock(core_->mutex);
        watching = core_->watching;
    }
    // With no watching, because it was never started or has been stopped, the watcher counts as
    // caught up.
    return !watching || watching->caughtUp();
}

// Each pass runs the due tasks, then polls until the next task is due. A timeout of -1 waits until
// a nudge. `EINTR` loops again; any other poll error ends the thread.
void IvuDirectoryWatcher::runTimers() {
    for (;;) {
        const int timeout = ownTimers_->runDue();
        pollfd wake{wake_, POLLIN, 0};
        const int ready = ::poll(&wake, 1, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (wake.revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            // Reading drains the counter, and only `ending_` ends the loop; any other nudge just
            // recomputes the wait.
            if (ending_) break;
        }
    }
}

}  // namespace ivukit
