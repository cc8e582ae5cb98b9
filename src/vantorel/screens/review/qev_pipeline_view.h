#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "qevkit/lanes/bus/lane_message.h"
#include "qevkit/review/console/console_record.h"
#include "qevkit/review/console/record_maker.h"
#include "qevkit/review/console/tools_menu_model.h"
#include "qevkit/review/panes/first_run.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/review/lane_compose_sheet.h"
#include "vantorel/screens/review/review_console_slots.h"
#include "vantorel/screens/reviewcards/review_card_hooks.h"
#include "vantorel/services/workers/in_place.h"

class QLabel;
class QScrollArea;
class QTimer;
class QStackedWidget;
class QVBoxLayout;

namespace qevkit {
class LaneBus;
struct FindingOpenPlan;
}  // namespace qevkit

namespace vantorel {

class AppState;
class DeeperSection;
class ReviewConsoleState;
class ReviewToolbar;
class ReviewToolsMenu;
class StatusChipView;

// What the console uses beyond the state hub, each replaceable in tests.
struct ReviewConsoleServices {
    // The lane bus the composer lists and writes to; none: the console says
    // the bus is not available. The strip lists the hub's unread messages.
    std::shared_ptr<qevkit::LaneBus> laneBus;
    // The folder picker: the folders chosen, or none when cancelled. None:
    // the desktop's folder dialog.
    std::function<QStringList(QWidget* parent, const QString& startFolder)> pickFolders;
    // Opens a finding's file. None: the hub's opening (the desktop's editor
    // for it, else the desktop's opener), which says why when it cannot.
    std::function<void(const std::string& path)> openFile;
    // Carries out an open plan (a lane message's); none: the hub's opening.
    std::function<void(const qevkit::FindingOpenPlan& plan)> performOpenPlan;
    // What the review cards of the ledger's open lines reach; the console
    // sets their project filter itself.
    ReviewCardHooks cards;
};

// The review console: the findings destination's review pane. It opens on
// the record (the toolbar over the ledger, the first-run evidence before any
// review, the "Go deeper" card and the audit law) and switches to the guide
// and the three settings panes from its tools menu. Other screens steer it
// through the hub: a focus request shows a project's record with read
// reviews, a search request focuses the search field. Object names:
// "qev-pipeline-view", "findings-review-page", "qev-guide-pane",
// "qev-sub-pane-bar" with "findings-review-back" and "qev-pane-title",
// "qev-record", "qev-empty-filtered", "qev-show-read-banner",
// "qev-seat-findings", "findings-review-law". It is made in steps: the
// toolbar over an empty record at once, the parts under the record and the
// record itself each in a later turn of the event loop; `isBuilt()` tells
// when the last step has run.
class QevPipelineView : public QWidget {
    Q_OBJECT
public:
    QevPipelineView(AppState& state, ReviewConsoleSlots parts = {}, ReviewConsoleServices services = {},
                    QWidget* parent = nullptr);
    ~QevPipelineView() override;

    ReviewConsoleState& console() { return *console_; }
    // Whether every step of the making has run; `built()` says when.
    bool isBuilt() const { return built_; }
    ReviewToolbar& toolbar() { return *toolbar_; }
    ReviewToolsMenu& toolsMenu() { return *toolsMenu_; }
    // The menu as it would open now.
    void rebuildToolsMenu();
    // The board the record and the menu read: the last one made for the
    // filters and reviews (at once for a small record, else on the worker
    // pool, where a newer request drops an older one's answer).
    std::shared_ptr<const qevkit::SeatBoard> board();
    // The record on screen; its ledger lines are handed to the ledger view.
    const qevkit::RecordModel& record() const { return record_; }
    // The thread that made the record on screen.
    std::thread::id recordMadeOn() const { return recordMadeOn_; }
    // Records of at most this many reviews are made in place.
    static constexpr std::size_t kReviewsMadeInPlace = vantorel::kReviewsMadeInPlace;
    // A seat's cards made at first, and made further at each "more".
    static constexpr std::size_t kSeatCardsPage = 40;
    LaneComposeSheet* laneComposer() const { return sheet_; }

    // The hook the finding actions call to write a finding into a lane: the
    // composer opens with these texts for the user to check and send.
    std::function<void(const std::string& lane, const std::string& subject, const std::string& body)> sendToLaneHook();
    void sendLaneMessage(const std::string& lane);
    void pickWatchRootFolders();

signals:
    void built();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The next step of the making, one a turn.
    void buildNextPart();
    QWidget* buildSubPane(qevkit::ConsolePane pane);
    void showPane(qevkit::ConsolePane pane);
    void applyFocusIfNeeded();
    void focusSearch();
    void refreshRecord();
    void showRecord(qevkit::RecordAnswer answer);
    qevkit::SeatBoardInputs boardInputs() const;
    void refreshChip();
    void refreshDeeper();
    // The deeper rows again in a later turn, once for changes in a row.
    void queueDeeper();
    void syncLaneComposer();
    QWidget* buildRecordBody();
    // The first-run block, made once.
    QWidget* firstRunBody();
    QWidget* buildSeatFindings();
    // Lays the body of the record shown afresh, the page kept at `kept`.
    void layRecordBody(int kept);
    QWidget* buildLedger();
    qevkit::SeatVerdictControl verdictControl(const qevkit::SeatFinding& finding,
                                              std::optional<qevkit::QevSeatVerdictKind> current);
    std::vector<qevkit::LaneMessage> laneMessages() const;
    std::vector<qevkit::FindingsRepoRow> discoveredRepos() const;
    QWidget* reviewCard(const std::string& reviewID);
    QWidget* seatsRow();
    // Why no review can run (the worker missing); none while one can.
    std::optional<std::string> runBlocked() const;

    AppState& state_;
    ReviewConsoleSlots slots_;
    ReviewConsoleServices services_;
    std::unique_ptr<ReviewConsoleState> console_;
    std::shared_ptr<qevkit::RecordMaker> maker_;
    // The newest record asked for; an answer to an older one is dropped.
    std::shared_ptr<std::atomic<std::uint64_t>> recordAsked_;
    std::shared_ptr<const qevkit::SeatBoard> shown_;
    qevkit::RecordModel record_;
    std::thread::id recordMadeOn_;
    // How many of the chosen seat's cards are made, and for which seat: a
    // seat with thousands of findings makes its first page, the rest on
    // asking.
    std::size_t seatCardsShown_ = kSeatCardsPage;
    std::optional<qevkit::ReviewSeat> seatCardsOf_;
    // The ledger's opened lines and show-all survive the record's rebuilds.
    LedgerViewState ledgerState_;
    QPointer<FindingsLedgerView> ledgerView_;

    QStackedWidget* pages_;
    std::map<qevkit::ConsolePane, QWidget*> paneWidgets_;
    ReviewToolsMenu* toolsMenu_;
    ReviewToolbar* toolbar_;
    QScrollArea* recordScroll_;
    QVBoxLayout* recordColumn_;
    QWidget* bodyHolder_;
    QVBoxLayout* bodyLayout_;
    QPointer<QWidget> firstRun_;
    QPointer<QWidget> suggested_;
    DeeperSection* deeper_ = nullptr;
    QTimer* partTimer_;
    int partsMade_ = 0;
    bool built_ = false;
    // The next record is asked for by a typed search.
    bool searchAsked_ = false;
    QPointer<LaneComposeSheet> sheet_;
    std::vector<QPointer<StatusChipView>> chips_;
    int laneOpenings_ = 0;
    std::optional<std::string> shownRunBlocked_;
    // Whether the record on show has the suggested-roots banner: the one
    // part of it the live sessions change.
    bool shownSuggestedRoots_ = false;
    bool deeperQueued_ = false;
};

}  // namespace vantorel
