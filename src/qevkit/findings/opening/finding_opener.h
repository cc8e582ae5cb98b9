#pragma once
#include <functional>
#include <optional>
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

    // The user's own "Open <file>": the plan's editor is started on the
    // file; a plan without an editor hands the file (the gate's real path,
    // never its folder) to the desktop's opener, which opens it in the
    // application set for its type; the gate has already refused programs,
    // scripts and the types an opener might run. `answered` is called once,
    // possibly later and on another thread, with none when the file went
    // to a program, else the sentence that says why it did not: the gate's
    // refusal, a launcher or opener that is missing or would not start, or
    // an opener that gave up. `file` is as the finding names it; `app`
    // names this application.
    using Answered = std::function<void(std::optional<std::string> failure)>;
    void open(const FindingOpenPlan& plan, const std::optional<std::string>& file, const std::string& app,
              Answered answered) const;

    // The programs the opener starts, for the process runner's allow-list.
    static std::vector<std::string> programs(const EditorRegistry& registry);

private:
    const EditorRegistry& registry_;
    const ProcessStarting& starter_;
    FileManagerShowing& fileManager_;
};

}  // namespace qevkit
