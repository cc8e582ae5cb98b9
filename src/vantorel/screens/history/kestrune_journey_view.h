#pragma once
#include <QWidget>
#include <optional>
#include <string>

#include "vantorel/screens/history/history_widgets.h"

class QVBoxLayout;

namespace vantorel {

class AppState;

// The journey lens: the archive's counters, the hub's note, the resume or
// brief card, the days newest first and the operator's recent inputs; or
// one of its empty, loading and error states. It reads the hub's journey
// state and asks the hub to load when it comes on screen and when the
// selected project changes.
class KestruneJourneyView : public QWidget {
    Q_OBJECT
public:
    KestruneJourneyView(AppState& state, HistoryPlatform platform, QWidget* parent = nullptr);

    // The brief action: the hub's brief on the clipboard, "Copied" shown
    // until the next load starts; nothing for no brief or an empty one.
    void copyBrief();
    // Shows the next prompt's file in the file manager when it still exists.
    void revealNextPrompt(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void rebuildWhenShown();
    void projectMayHaveChanged();
    QWidget* archiveStrip();

    AppState& state_;
    HistoryPlatform platform_;
    QVBoxLayout* root_;
    std::optional<std::string> loadedForProject_;
    bool shownOnce_ = false;
    bool stale_ = false;
};

// The lens bound to the desktop.
QWidget* makeKestruneJourneyView(AppState& state);

}  // namespace vantorel
