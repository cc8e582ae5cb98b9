#pragma once
#include <functional>
#include <memory>
#include <string>

namespace qevkit {

// One live watch of one folder; destroying it ends the watch, and once the
// destructor returns its callback is not running and will not run again.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

// Notices changes of folders' entries (added, removed, renamed, attributes,
// a file written and closed). The callback runs on the watcher's own
// thread and should only hand the news on (post to a scheduler): it says
// that something changed, not what.
class FolderWatching {
public:
    using OnChange = std::function<void()>;
    virtual ~FolderWatching() = default;
    // nullptr when the folder cannot be watched (missing, not a folder).
    virtual std::unique_ptr<FolderWatch> watch(const std::string& folder, OnChange onChange) = 0;
};

}  // namespace qevkit
