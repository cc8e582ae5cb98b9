#pragma once
#include <QPointer>
#include <QWidget>

#include "vantorel/screens/history/handoff_sheet.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/screens/history/scratchpad_sheet.h"

class QSplitter;
class QStackedWidget;
class QVBoxLayout;

namespace vantorel {

class AppState;
class ExchangeInspector;
class ExchangeListView;
class SplitViewControls;

// The evidence lens: the archive's exchanges by project or search, narrowed
// by role, beside the inspector of the selected one, under the scope,
// search and role rows. It keeps only its sheets and the last hand-off
// brief; all else is the hub's, and every change goes through the hub.
class KestruneSplitView : public QWidget {
    Q_OBJECT
public:
    KestruneSplitView(AppState& state, HistoryPlatform platform, QWidget* parent = nullptr);

    SplitViewControls& controls() { return *controls_; }
    ExchangeListView& list() { return *list_; }
    ExchangeInspector& inspector() { return *inspector_; }
    HandoffSheet* handoffSheet() const { return handoff_; }
    KestruneScratchpadSheet* scratchpadSheet() const { return scratchpad_; }

    void copyBody();
    void copyId();
    // Asks the hub for the brief of the selected exchange, then opens the
    // hand-off sheet with it; nothing without a selection.
    void handoff();
    void openScratchpad();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshContent();

    AppState& state_;
    HistoryPlatform platform_;
    SplitViewControls* controls_;
    QStackedWidget* content_;
    QVBoxLayout* emptySlot_;
    QSplitter* split_;
    ExchangeListView* list_;
    ExchangeInspector* inspector_;
    QPointer<HandoffSheet> handoff_;
    QPointer<KestruneScratchpadSheet> scratchpad_;
    bool activated_ = false;
};

// The lens bound to the desktop.
QWidget* makeKestruneSplitView(AppState& state);

}  // namespace vantorel
