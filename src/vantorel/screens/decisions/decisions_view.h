#pragma once
#include <QWidget>

#include "vantorel/screens/decisions/drift_board_view.h"

class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

class AppState;

// The decisions destination: its header (title, the archive line, the
// scanning mark, the lens menu and, on the drift lens, the reading of the
// whole record) above the lens's body. Each time it is shown it reloads
// the registry and, before the first sweep of the process, runs one
// without reading git history. The journey and evidence lenses belong to
// the session-history archive, which is not built yet: they show a
// placeholder.
class DecisionsView : public QWidget {
    Q_OBJECT
public:
    DecisionsView(AppState& state, DriftBoardView::Platform platform, QWidget* parent = nullptr);

    DriftBoardView& board() { return *board_; }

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
};

// The destination bound to the application: the clipboard and the file
// manager's reveal.
QWidget* makeDecisionsDestination(AppState& state);

}  // namespace vantorel
