#pragma once
#include <memory>
#include <string>

#include "qevkit/review/eventbus/folder_watching.h"

namespace qevkit {

// Folder watches over one inotify descriptor and one thread of their own:
// entries created, moved in or out, deleted, their attributes changed, or a
// file written and closed. The events a single read returns are folded
// into one callback per watch; an overflowed queue calls every watch. Links
// to folders are followed, as the folder's path is. Watches may outlive
// this object: the thread ends when the last of them is gone. A callback
// must not end a watch.
class InotifyFolderWatching final : public FolderWatching {
public:
    InotifyFolderWatching();
    ~InotifyFolderWatching() override;
    InotifyFolderWatching(const InotifyFolderWatching&) = delete;
    InotifyFolderWatching& operator=(const InotifyFolderWatching&) = delete;

    std::unique_ptr<FolderWatch> watch(const std::string& folder, OnChange onChange) override;

    // The events asked of the kernel for every watched folder.
    static unsigned eventMask();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace qevkit
