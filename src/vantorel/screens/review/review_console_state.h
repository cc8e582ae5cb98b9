#pragma once
#include <QObject>
#include <optional>
#include <set>
#include <string>

#include "qevkit/review/console/console_filters.h"
#include "qevkit/review/console/console_pane.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

// The review console's own state, shared by all its panes: which pane shows,
// the record's filters (the project, seat and show-read ones kept in the
// user defaults), what the deeper rows and strips show, the notes of saves
// and first runs, and the lane composer's draft. It lives as long as the
// console and starts afresh with each one, apart from the kept filters.
class ReviewConsoleState : public QObject {
    Q_OBJECT
public:
    explicit ReviewConsoleState(qevkit::Defaults& defaults, QObject* parent = nullptr);

    qevkit::ConsolePane pane() const { return pane_; }
    void setPane(qevkit::ConsolePane pane);

    const qevkit::ConsoleFilters& filters() const { return filters_; }
    // Every filter edit goes through here: the kept ones are stored at once.
    void editFilters(const std::function<void(qevkit::ConsoleFilters&)>& edit);

    bool showAllAlerts = false;
    bool showAllLaneMessages = false;
    bool showAllDiscoveredRepos = false;
    std::set<qevkit::DeeperRow> deeperOpen;
    std::optional<std::int64_t> previousPostureScore;

    // Notes of the settings panes and the first run; setters announce them.
    const std::optional<std::string>& saveNote() const { return saveNote_; }
    void setSaveNote(std::optional<std::string> note);
    const std::optional<std::string>& saveError() const { return saveError_; }
    void setSaveError(std::optional<std::string> error);
    std::optional<bool> pipelineEnabledAtOpen;
    const std::optional<std::string>& firstRunNote() const { return firstRunNote_; }
    void setFirstRunNote(std::optional<std::string> note);

    // The lane composer is open while a target is set.
    struct LaneDraft {
        std::optional<std::string> target;
        std::string subject;
        std::string body;
        std::optional<std::string> note;
        bool sent = false;
    };
    const LaneDraft& laneDraft() const { return lane_; }
    // Opens the composer on `lane` with these texts and no note.
    void openLaneComposer(const std::string& lane, std::string subject, std::string body, bool resetSent);
    void closeLaneComposer();
    void setLaneTexts(std::string subject, std::string body);
    void setLaneOutcome(std::string note, bool sent);

signals:
    void paneChanged(qevkit::ConsolePane pane);
    void filtersChanged();
    void notesChanged();
    void laneDraftChanged();
    // The composer was asked to open (again) with a fresh draft.
    void laneComposerOpened();

private:
    qevkit::Defaults& defaults_;
    qevkit::ConsolePane pane_ = qevkit::ConsolePane::queue;
    qevkit::ConsoleFilters filters_;
    std::optional<std::string> saveNote_;
    std::optional<std::string> saveError_;
    std::optional<std::string> firstRunNote_;
    LaneDraft lane_;
};

}  // namespace vantorel
