#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/files/folder_watching.h"

namespace qevkit {

// One event of a watched folder as the kernel gave it: the entry's name
// (empty for the folder itself, or for an overflowed queue) and its inotify
// bits.
struct FolderEvent {
    std::string name;
    std::uint32_t mask = 0;
    bool operator==(const FolderEvent&) const = default;
};

// Folder watches over one inotify descriptor and one thread of their own:
// entries created, moved in or out, deleted, their attributes changed, or a
// file written and closed. The events a single read returns are folded
// into one callback per watch; an overflowed queue calls every watch. Links
// to folders are followed, as the folder's path is. Watches may outlive
// this object: the thread ends when the last of them is gone. A callback
// must not end a watch.
class InotifyFolderWatching final : public FolderWatching {
public:
    using OnEvents = std::function<void(const std::vector<FolderEvent>&)>;

    InotifyFolderWatching();
    ~InotifyFolderWatching() override;
    InotifyFolderWatching(const InotifyFolderWatching&) = delete;
    InotifyFolderWatching& operator=(const InotifyFolderWatching&) = delete;

    std::unique_ptr<FolderWatch> watch(const std::string& folder, OnChange onChange) override;
    // The same watch, asking the kernel also for `moreEvents` (such as
    // IN_MODIFY, or IN_DELETE_SELF | IN_MOVE_SELF for the folder's own end)
    // and handing over each read's events of this folder, in order: those
    // asked for, the kernel's IN_IGNORED when the watch ends, and one
    // IN_Q_OVERFLOW event when the queue overflowed.
    std::unique_ptr<FolderWatch> watchEvents(const std::string& folder, std::uint32_t moreEvents, OnEvents onEvents);

    // False when inotify could not be set up: every watch then fails.
    bool usable() const;
    // True once the reader has taken every event the kernel queued before
    // this call and waits again: a caller that has just changed a watched
    // folder knows its callbacks have run for all of it.
    bool caughtUp() const;

    // The events asked of the kernel for every watched folder.
    static unsigned eventMask();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace qevkit
