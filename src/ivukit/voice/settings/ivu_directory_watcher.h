#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace ivukit {

// Tells its owner that a named file in a folder may have changed: written in
// place, replaced by a rename, deleted, created or its attributes changed.
// Watches the folder with inotify (which sees its entries' changes too) on a
// thread of its own; a burst of events gives one `onChange` 0.12 s after its
// first event, on that thread. A folder that cannot be watched is made
// (0700) and tried again every 2 s; one deleted or moved away is watched
// again 0.5 s later. Other entries of the folder may also call it: the owner
// compares what it reads with what it holds. Nothing is called after stop().
class IvuDirectoryWatcher {
public:
    IvuDirectoryWatcher(std::string directory, std::string fileName, std::function<void()> onChange);
    ~IvuDirectoryWatcher();
    IvuDirectoryWatcher(const IvuDirectoryWatcher&) = delete;
    IvuDirectoryWatcher& operator=(const IvuDirectoryWatcher&) = delete;

    // Arms the watch before it returns. Starting while running does
    // nothing; after a stop it arms afresh.
    void start();
    void stop();

private:
    std::string directory_;
    std::string fileName_;
    std::function<void()> onChange_;
    std::mutex mutex_;
    std::thread thread_;
    int wake_ = -1;  // an eventfd that ends the thread

    void run(int wake, std::promise<void> armed);
};

}  // namespace ivukit
