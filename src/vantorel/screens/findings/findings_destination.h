#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "qevkit/notifications/missed/missed_drops.h"
#include "qevkit/review/ledger/ledger_reading_maker.h"
#include "vantorel/screens/findings/findings_selection.h"
#include "vantorel/services/workers/in_place.h"

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class AppState;
class FindingsFleetLeadView;
class FindingsMissedDropsView;

// The panes the destination shows; each made on first show. The radar and
// the evidence workspace belong to later parts of the application: while a
// maker is missing the pane says it is not part of this build.
struct FindingsDestinationPanes {
    std::function<QWidget*(QWidget* parent)> review;
    std::function<QWidget*(QWidget* parent)> radar;
    std::function<QWidget*(QWidget* parent)> evidence;
};

// The main window's findings route: a pinned pane bar (title, fleet lead
// line, missed notifications, the review/radar picker and, on the review
// pane, the reading of the whole ledger) over one pane. The pane lives in
// the hub's navigation and is kept consistent with the research lens there.
// Object names: "findings-destination", "findings-pane-bar",
// "findings-route-title", "findings-route-subtitle", "findings-pane-picker"
// with "findings-pane-review" and "findings-pane-radar", "findings-reading"
// with "findings-reading-overline", "findings-reading-sentence" and
// "findings-reading-as-of", and the panes "findings-pane-content-<pane>".
class FindingsDestinationView : public QWidget {
    Q_OBJECT
public:
    FindingsDestinationView(AppState& state, FindingsDestinationPanes panes, QWidget* parent = nullptr);
    ~FindingsDestinationView() override;

    FindingsPane shownPane() const { return shown_; }
    // The picker's rule: back to the evidence lens, then the pane.
    void pick(FindingsPane pane);
    // Measures the missed notifications now, off the GUI thread.
    void measureMissedDrops();
    // The thread that made the reading on screen.
    std::thread::id readingMadeOn() const { return readingMadeOn_; }
    // A record of at most this many reviews is read in place.
    static constexpr std::size_t kReviewsReadInPlace = kReviewsMadeInPlace;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FindingsSelection selection() const;
    void apply(const FindingsSelection& next);
    void showPane(FindingsPane pane);
    void refreshBar();
    void showBar(const qevkit::LedgerBarFigures& figures);
    void showAsOf();

    AppState& state_;
    FindingsDestinationPanes panes_;
    bool onScreen_ = false;
    FindingsPane shown_ = FindingsPane::review;
    std::shared_ptr<qevkit::MissedDropsMemo> missedMemo_;
    std::shared_ptr<qevkit::LedgerReadingMaker> readingMaker_;
    std::uint64_t barAsked_ = 0;
    std::thread::id readingMadeOn_;
    QStackedWidget* stack_;
    std::map<FindingsPane, QWidget*> paneWidgets_;
    qevkitui::KitText* subtitle_;
    FindingsFleetLeadView* lead_;
    FindingsMissedDropsView* missed_;
    QButtonGroup* picker_;
    QWidget* reading_;
    class ReadingBar* readingBar_;
    qevkitui::KitText* readingOverline_;
    qevkitui::KitText* readingSentence_;
    qevkitui::KitText* readingAsOf_;
};

}  // namespace vantorel
