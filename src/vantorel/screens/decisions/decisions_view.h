#pragma once
#include <QWidget>

#include <optional>

#include "vantorel/screens/decisions/drift_board_view.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/state/navigation/panes.h"

class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

class AppState;
class KestruneJourneyView;
class KestruneSplitView;

// The decisions destination: its header (title, the archive line, the
// scanning mark, the lens menu and, on the drift lens, the reading of the
// whole record) above the lens's body. Each time it is shown it reloads
// the registry and, before the first sweep of the process, runs one
// without reading git history. The journey and evidence lenses show the
// session-history archive.
class DecisionsView : public QWidget {
    Q_OBJECT
public:
    // The history lenses use `history`, filled from `platform` where empty.
    DecisionsView(AppState& state, DriftBoardView::Platform platform, HistoryPlatform history = {},
                  QWidget* parent = nullptr);

    DriftBoardView& board() { return *board_; }
    KestruneJourneyView& journey() { return *journey_; }
    KestruneSplitView& evidence() { return *evidence_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshHeader();

    AppState& state_;
    QWidget* header_;
    QVBoxLayout* headerColumn_;
    QWidget* headerContent_ = nullptr;
    QStackedWidget* body_;
    DriftBoardView* board_;
    HistoryPlatform history_;
    KestruneJourneyView* journey_;
    KestruneSplitView* evidence_;
    std::optional<DecisionsPane> shownPane_;
};

// The destination bound to the application: the clipboard and the file
// manager's reveal.
QWidget* makeDecisionsDestination(AppState& state);

}  // namespace vantorel
