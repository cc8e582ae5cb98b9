#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/review/panes/heartbeat_status.h"

class QWidget;

namespace vantorel {

class AppState;
class ReviewSettingsSession;

// What the review console lends its panes: its folder picker, its guide,
// its project filter, and the neighbours' values that are not published by
// the hub yet.
struct ReviewPanesHooks {
    std::function<void()> pickWatchRootFolder;
    std::function<void()> showGuide;
    std::function<std::string()> projectFilter;                    // standardised root, or ""
    std::function<void(const std::string& key)> setProjectFilter;  // "" clears the filter and the search
    // The surface doctor's reading; absent shows the "not checked yet" form.
    std::function<std::optional<qevkit::SurfaceDoctorReading>()> surfaceDoctor;
    // Writes the Grok live rule; absent leaves its button off.
    std::function<void()> installGrokRule;
};

// Makes the console's evidence and settings panes, each bound to the state
// hub: it redraws when what it shows is republished and sends the user's
// changes back through the hub. Holds the console's own pane state (the
// save line, the kill-switch latch, the first-run note) for as long as the
// console lives. Every factory takes the parent the console gives it.
class ReviewPanes : public QObject {
    Q_OBJECT
public:
    ReviewPanes(AppState& state, ReviewPanesHooks hooks, QObject* parent = nullptr);
    ~ReviewPanes() override;

    ReviewSettingsSession& session() { return *session_; }

    QWidget* makePipelinePane(QWidget* parent);
    QWidget* makeModelPane(QWidget* parent);
    QWidget* makeHeartbeatPane(QWidget* parent);
    // The first-run block the findings pane shows while no review exists.
    QWidget* makeFirstRunEvidence(QWidget* parent);
    // Hidden while no live session works in an unwatched repository with .qev.
    QWidget* makeSuggestedRootsBanner(QWidget* parent);
    QWidget* makeWatchRootsStrip(QWidget* parent);
    // Without header: the deeper section's "this computer" row.
    QWidget* makeHarnessInventoryStrip(QWidget* parent, bool showsHeader);

    // Watches a discovered repository and notes it under the first-run block.
    void watchRepo(const std::string& path, const std::string& name);

signals:
    // The console emits this after its project filter changed, so the
    // watch-roots strips show the chip it chose.
    void projectFilterChanged();

private:
    AppState& state_;
    ReviewPanesHooks hooks_;
    std::unique_ptr<ReviewSettingsSession> session_;
};

}  // namespace vantorel
