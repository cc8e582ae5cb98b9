#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// Tells its owner that a named file in a folder may have changed: written in
// place, replaced by a rename, deleted, created or its attributes changed.
// Watches the folder with the kit's inotify watching (which sees its
// entries' changes too, on its reader thread); a burst of events gives one `onChange` 0.12 s after its
// first event. A folder that cannot be watched is made (0700) and tried again
// every 2 s; one deleted or moved away is watched again 0.5 s later. Other
// entries of the folder may also call it: the owner compares what it reads
// with what it holds. Nothing is called after stop().
//
// The fold and the re-arms run on `timers` when one is given (onChange then
// comes where that scheduler runs its tasks; stop it from there too), else
// on a timer thread of the watcher's own.
class IvuDirectoryWatcher {
public:
    IvuDirectoryWatcher(std::string directory, std::string fileName, std::function<void()> onChange,
                        std::shared_ptr<qevkit::Scheduler> timers = nullptr);
    ~IvuDirectoryWatcher();
    IvuDirectoryWatcher(const IvuDirectoryWatcher&) = delete;
    IvuDirectoryWatcher& operator=(const IvuDirectoryWatcher&) = delete;

    // Arms the watch before it returns. Starting while running does
    // nothing; after a stop it arms afresh.
    void start();
    void stop();

    // True once the reader has taken every event the kernel queued before
    // this call and is waiting again: a caller that has just changed the
    // folder knows the watcher has seen all of it.
    bool caughtUp() const;

    static constexpr std::chrono::milliseconds settle{120};
    static constexpr std::chrono::milliseconds folderGoneDelay{500};
    static constexpr std::chrono::milliseconds folderRetryDelay{2000};

private:
    struct Core;
    class LoopTimers;

    std::shared_ptr<LoopTimers> ownTimers_;
    std::shared_ptr<Core> core_;
    std::mutex mutex_;
    bool running_ = false;
    std::thread timerThread_;  // only without the owner's timers
    int wake_ = -1;            // an eventfd that ends that thread or tells it of a new timer
    std::atomic<bool> ending_{false};

    void runTimers();
};

}  // namespace ivukit
