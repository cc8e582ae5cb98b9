#pragma once
#include <functional>
#include <string>
#include <vector>

#include "qevkit/findings/opening/editor_registry.h"
#include "qevkit/findings/opening/finding_open_plan.h"

namespace qevkit {

class ProcessStarting;

// The desktop's file manager, asked to show files selected. `answered` is
// called once, possibly later and on the caller's thread, with whether a
// file manager took the request.
class FileManagerShowing {
public:
    virtual ~FileManagerShowing() = default;
    virtual void showItems(const std::vector<std::string>& paths, std::function<void(bool shown)> answered) = 0;
};

// Carries open plans out: an editor's launcher is started and not waited
// for; a file to reveal goes to the file manager, and when none answers its
// folder is opened with the desktop's opener. A refused plan does nothing,
// and nothing here ever hands the file itself to the desktop's opener, which
// might run it.
class FindingOpener {
public:
    FindingOpener(const EditorRegistry& registry, const ProcessStarting& starter, FileManagerShowing& fileManager);

    // Reports nothing: a launcher that is gone or fails to start, or a file
    // manager that does not answer, leaves no trace beyond the fallback.
    void perform(const FindingOpenPlan& plan) const;
    void reveal(const std::string& path) const;

    // The programs the opener starts, for the process runner's allow-list.
    static std::vector<std::string> programs(const EditorRegistry& registry);

private:
    const EditorRegistry& registry_;
    const ProcessStarting& starter_;
    FileManagerShowing& fileManager_;
};

}  // namespace qevkit
