#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/panes/first_run.h"

namespace vantorel {

// The session-history tool's runtime as its row shows it.
struct RuntimeRowInput {
    bool inSync = false;
    std::string summaryText;
    std::optional<std::int64_t> schemaVersion;
    bool operator==(const RuntimeRowInput&) const = default;
};

// Everything the first-run block shows, computed from the state hub.
struct FirstRunEvidence {
    qevkit::FindingsFirstRun state;
    qevkit::HarnessInventory inventory;
    std::optional<RuntimeRowInput> runtime;  // absent until read
    std::vector<qevkit::FindingsRepoRow> repos;
    bool showAllRepos = false;
    std::optional<std::string> note;
    bool runInFlight = false;
    qevkit::TimePoint now;
};

struct FirstRunActions {
    std::function<void()> runFirstReview;  // last-work over every runnable root
    std::function<void()> pickWatchRootFolder;
    std::function<void()> showGuide;
    std::function<void()> recheckHarnesses;
    std::function<void(const qevkit::FindingsRepoRow&)> watchRepo;
    std::function<void()> showAllRepos;
};

// What the findings pane shows before the first review exists: the state
// and its next step, the harness inventory, the session-history runtime and
// the repositories found here.
//
// Object names: "findings-first-run", "findings-first-run-primary",
// "findings-first-run-secondary", "findings-first-run-title",
// "findings-first-run-body", "findings-kestrune-runtime",
// "findings-discovered-repos", "findings-repos-show-all",
// "findings-repos-none", "findings-repo-row-<name>",
// "findings-repo-watch-<name>", "findings-first-run-note".
class FirstRunEvidenceView : public QWidget {
    Q_OBJECT
public:
    FirstRunEvidenceView(FirstRunActions actions, QWidget* parent = nullptr);
    // Builds the block afresh; the evidence on show again (its clock aside)
    // leaves it as it stands.
    void setEvidence(const FirstRunEvidence& evidence);

private:
    FirstRunActions actions_;
    QWidget* body_ = nullptr;
    std::optional<FirstRunEvidence> shown_;
};

// The banner of repositories live sessions work in that carry a .qev
// folder and are not watched: the first six, each with an Add button.
// Object names: "qev-suggested-roots", "qev-suggested-root-<n>" rows with
// "path" and "add".
class SuggestedRootsBanner : public QWidget {
    Q_OBJECT
public:
    SuggestedRootsBanner(const std::vector<std::string>& roots, std::function<void(const std::string&)> onAdd,
                         QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantorel
