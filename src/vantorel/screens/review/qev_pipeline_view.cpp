/*
 * Hosts the review console: a stacked widget whose first page is the queue (the toolbar over a
 * scrolling record), with the other panes built on first visit. The constructor wires the hub's
 * signals, then buildNextPart builds the rest one zero-interval timer turn at a time, and
 * refreshRecord ignores every call until the last part sets built_. A record request is made
 * inline for small, untyped cases; otherwise it goes to the worker pool, tagged with the shared
 * recordAsked_ counter so only the newest answer is shown. showRecord stores the board and record,
 * and layRecordBody rebuilds the body while keeping the scroll position and the focused ledger
 * line. refreshDeeper redraws the rows under the record, and syncLaneComposer keeps the lane sheet
 * in step with the console state's lane draft.
 */
#include "vantorel/screens/review/qev_pipeline_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <unordered_map>
#include <utility>

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/focus_in_view.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/export/payload/export_kind.h"
#include "qevkit/findings/laneopening/lane_bus_open.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/review/console/console_summaries.h"
#include "qevkit/review/console/tools_menu_model.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seatviews/seat_chips.h"
#include "qevkit/review/seatviews/seat_empty_copy.h"
#include "qevkit/review/seatviews/seat_state_line.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/review/alerts_strip.h"
#include "vantorel/screens/review/console_widgets.h"
#include "vantorel/screens/review/deeper_section.h"
#include "vantorel/screens/review/guide_pane.h"
#include "vantorel/screens/review/lane_bus_strip.h"
#include "vantorel/screens/review/lane_compose_sheet.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/review/review_toolbar.h"
#include "vantorel/screens/review/review_tools_menu.h"
#include "vantorel/screens/review/status_chip_view.h"
#include "vantorel/screens/reviewcards/posture_gauge_view.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/screens/reviewcards/review_card_detail_view.h"
#include "vantorel/screens/reviewcards/seat_verdict_notices.h"
#include "vantorel/screens/seats/seat_control_view.h"
#include "vantorel/screens/seats/seat_empty_state_view.h"
#include "vantorel/services/export/data_export_service.h"
#include "vantorel/services/lanes/lane_bus_service.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/lanes/lane_bus_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::ConsolePane;
using qevkit::DeeperRow;
using qevkit::L10n;
using qevkit::Theme;

namespace {

// Takes every widget out of a layout; `keep` ones are only hidden.
void clearLayout(QVBoxLayout* layout, std::initializer_list<QWidget*> keep) {
    // takeAt(0) until it returns null empties the layout from the front. Every widget is hidden.
    // Kept widgets stay parented so they can be added again, and the rest are detached and deleted
    // later, so a widget whose own handler started this rebuild is not destroyed mid-call. The
    // layout item itself is deleted at once.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            if (std::find(keep.begin(), keep.end(), widget) == keep.end()) {
                widget->setParent(nullptr);
                widget->deleteLater();
            }
        }
        delete item;
    }
}

QStringList pickWithDialog(QWidget* parent, const QString& start) {
    // The dialog is made non-native below so that its Qt item views exist as children and
    // findChildren can switch them to multiple selection.
    QFileDialog dialog(parent, console::qtext(L10n::shared().t("vl.qev.chooseOneOrMoreGit")), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setLabelText(QFileDialog::Accept, console::qtext(L10n::shared().t("vl.qev.addRepo")));
    // Several folders at once: the dialog's own lists allow it when asked.
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancel returns an empty list, which pickWatchRootFolders treats as nothing chosen.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// Trailing slashes are stripped first, then the text after the last slash is returned. For
// example, "/home/u/proj//" becomes "/home/u/proj", giving "proj". A path with no slash comes back
// whole.
std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// maker_ and recordAsked_ are shared pointers because pool jobs hold their own copies, so a job
// still has the maker and the counter when it runs.
QevPipelineView::QevPipelineView(AppState& state, ReviewConsoleSlots parts, ReviewConsoleServices services,
                                 QWidget* parent)
    : QWidget(parent),
      state_(state),
      slots_(std::move(parts)),
      services_(std::move(services)),
      console_(std::make_unique<ReviewConsoleState>(state.context().defaults)),
      maker_(std::make_shared<qevkit::RecordMaker>(state.context().paths.home)),
      recordAsked_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    setObjectName("qev-pipeline-view");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages_ = new QStackedWidget;
    outer->addWidget(pages_);

    ReviewToolsMenu::Handlers handlers;
    // Each handler routes a menu choice to the hub state or to the console state; the menu holds
    // no state of its own.
    handlers.run = [this](const std::string& scope, const std::optional<std::string>& root) {
        state_.runQevReview(scope, root);
    };
    handlers.refresh = [this] { state_.refreshQev(); };
    // The score is stored before acknowledging, so the posture gauge can show the previous score
    // next to the one after the acknowledgement.
    handlers.ackAll = [this](const std::vector<std::string>& ids, std::optional<std::int64_t> score) {
        console_->previousPostureScore = score;
        state_.ackQev(ids);
    };
    handlers.openPane = [this](ConsolePane pane) { console_->setPane(pane); };
    // The composer opens with an empty subject and body. sendToLaneHook fills these in from a
    // finding instead.
    handlers.composeTo = [this](const std::string& lane) { console_->openLaneComposer(lane, "", "", false); };
    handlers.addFolder = [this] { pickWatchRootFolders(); };
    handlers.openSettings = [this] { state_.navigation().setPendingSettingsWindow(true); };
    toolsMenu_ = new ReviewToolsMenu(std::move(handlers), this);
    // The menu is rebuilt each time it is about to show, so its items follow the current board,
    // filters, run state, lanes and run gate.
    connect(toolsMenu_, &QMenu::aboutToShow, this, &QevPipelineView::rebuildToolsMenu);

    auto* queue = new console::Panel({.fill = Theme::vantorPanel});
    auto* queueColumn = new QVBoxLayout(queue);
    queueColumn->setContentsMargins(0, 0, 0, 0);
    queueColumn->setSpacing(0);
    toolbar_ = new ReviewToolbar(*console_, toolsMenu_);
    // The flag is consumed by the next refreshRecord, which then makes the record on the pool
    // whatever the review count.
    connect(toolbar_, &ReviewToolbar::searchSettling, this, [this] { searchAsked_ = true; });
    queueColumn->addWidget(toolbar_);
    recordScroll_ = new QScrollArea;
    recordScroll_->setObjectName("findings-review-page");
    recordScroll_->setWidgetResizable(true);
    recordScroll_->setFrameShape(QFrame::NoFrame);
    auto* record = new console::Panel({.fill = Theme::vantorPanel});
    record->setObjectName("qev-record");
    recordColumn_ = new QVBoxLayout(record);
    recordColumn_->setContentsMargins(28, 20, 28, 20);
    recordColumn_->setSpacing(16);
    bodyHolder_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(bodyHolder_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(16);
    // bodyHolder_ is the record column's first item; buildNextPart adds the directive board, the
    // deeper section, the law line and a stretch under it.
    recordColumn_->addWidget(bodyHolder_);
    recordScroll_->setWidget(record);
    queueColumn->addWidget(recordScroll_, 1);
    pages_->addWidget(queue);
    // The queue page is registered up front, so showPane finds it and never builds a sub-pane for
    // it.
    paneWidgets_[ConsolePane::queue] = queue;

    ReviewsState& reviews = state_.reviews();
    // Reviews, unreadable records and seat verdicts each change what the record shows, so each one
    // remakes it.
    connect(&reviews, &ReviewsState::qevReviewsChanged, this, &QevPipelineView::refreshRecord);
    connect(&reviews, &ReviewsState::qevUnreadableRecordsChanged, this, &QevPipelineView::refreshRecord);
    connect(&reviews, &ReviewsState::qevSeatVerdictsChanged, this, &QevPipelineView::refreshRecord);
    connect(&reviews, &ReviewsState::qevStatusChanged, this, &QevPipelineView::refreshChip);
    // The run button says so when the worker comes or goes, or a run starts,
    // moves on or ends.
    auto runGateMoved = [this] {
        // shownRunBlocked_ is the gate reason in force when the ledger was last built. The record
        // is remade only when the reason differs, for example going from no reason to one, not on
        // every status tick.
        if (runBlocked() != shownRunBlocked_) refreshRecord();
    };
    connect(&reviews, &ReviewsState::qevStatusChanged, this, runGateMoved);
    connect(&reviews, &ReviewsState::qevRunInFlightChanged, this, runGateMoved);
    connect(&reviews, &ReviewsState::qevRunStatusChanged, this, runGateMoved);
    connect(&reviews, &ReviewsState::qevRunInFlightChanged, this, &QevPipelineView::refreshChip);
    connect(&reviews, &ReviewsState::qevRunStatusChanged, this, &QevPipelineView::refreshChip);
    // When hidden, the request waits; showEvent applies it on the next show.
    connect(&reviews, &ReviewsState::qevFocusProjectRootChanged, this, [this] {
        if (isVisible()) applyFocusIfNeeded();
    });
    connect(&state_.configuration(), &ConfigurationState::qevConfigChanged, this, &QevPipelineView::refreshRecord);
    // The alerts change with each published scan and live pass: their row is
    // drawn in a turn of its own, not in the turn that published them.
    connect(&state_.alerts(), &AlertsState::alertsChanged, this, &QevPipelineView::queueDeeper);
    // The cards' owner lines follow the crew's reading; the record stays.
    if (services_.cards.followOwners)
        services_.cards.followOwners(this, [this] {
            // Only the body is laid again from the stored board and record, at the current scroll
            // value; no new record is asked for.
            if (shown_) layRecordBody(recordScroll_->verticalScrollBar()->value());
        });
    // A live pass changes the record only by bringing or taking away the
    // suggested roots; the banner redraws its own rows.
    connect(&state_.live(), &LiveState::liveSessionsChanged, this, [this] {
        // shownSuggestedRoots_ records whether the banner was laid. The record is remade only when
        // that no longer matches: roots now empty while the banner shows, or roots present while
        // it does not.
        if (state_.suggestedQevWatchRoots().empty() == shownSuggestedRoots_) refreshRecord();
    });
    connect(&state_.laneBus(), &LaneBusState::laneBusMessagesChanged, this, &QevPipelineView::refreshDeeper);
    connect(&state_.laneBus(), &LaneBusState::laneBusDoneNotSavedChanged, this, &QevPipelineView::refreshDeeper);
    connect(&state_.navigation(), &NavigationState::focusEvidenceSearchRequested, this, [this] {
        // Only the pane on show answers: the radar's search is the radar's.
        if (!isVisible()) return;
        // The queue page may not be current yet, so the focus is moved on the next turn by
        // focusSearch.
        console_->setPane(ConsolePane::queue);
        // Next turn, once the record's page is the one on show.
        QTimer::singleShot(0, this, &QevPipelineView::focusSearch);
    });
    connect(console_.get(), &ReviewConsoleState::paneChanged, this, &QevPipelineView::showPane);
    connect(console_.get(), &ReviewConsoleState::filtersChanged, this, [this] {
        toolbar_->syncFilters();
        refreshRecord();
    });
    connect(console_.get(), &ReviewConsoleState::notesChanged, this, &QevPipelineView::refreshRecord);
    connect(console_.get(), &ReviewConsoleState::laneComposerOpened, this, [this] {
        // laneOpenings_ counts openings so a delayed close from an earlier send can tell it is out
        // of date. The old sheet is removed so syncLaneComposer builds a new one from the new
        // draft.
        ++laneOpenings_;
        if (sheet_) {
            sheet_->hide();
            sheet_->deleteLater();
            sheet_ = nullptr;
        }
        syncLaneComposer();
    });
    // A draft change closes the sheet, updates an existing sheet's outcome, or builds the sheet
    // when there is none.
    connect(console_.get(), &ReviewConsoleState::laneDraftChanged, this, &QevPipelineView::syncLaneComposer);

    // The toolbar chip exists already, so the status shows from the start.
    refreshChip();
    // The rest is made in later turns, each a timer's turn of its own.
    partTimer_ = new QTimer(this);
    partTimer_->setSingleShot(true);
    partTimer_->setInterval(0);
    connect(partTimer_, &QTimer::timeout, this, &QevPipelineView::buildNextPart);
    // The single-shot 0 ms timer is restarted at the end of each part until buildNextPart's
    // default case.
    partTimer_->start();
}

QevPipelineView::~QevPipelineView() = default;

void QevPipelineView::buildNextPart() {
    auto* record = recordColumn_->parentWidget();
    // partsMade_ is post-incremented: 0 builds the parts under the record, 1 prepares the
    // first-run block, and any later value finishes.
    switch (partsMade_++) {
        case 0:
            // Under the record: the directives' board, the deeper rows and the law.
            if (slots_.directiveBoard) recordColumn_->addWidget(slots_.directiveBoard(*console_, record));
            deeper_ = new DeeperSection(*console_);
            recordColumn_->addWidget(deeper_);
            recordColumn_->addWidget(console::kitText(L10n::shared().t("qev.honest.authorCannotAudit") + " " +
                                                          L10n::shared().t("vl.ledger.reviewRunsOutside"),
                                                      qevkitui::kitFont(12), Theme::vantorMuted, "findings-review-law",
                                                      0));
            recordColumn_->addStretch(1);
            // deeper_ exists only from here on; earlier calls to refreshDeeper returned at once.
            refreshDeeper();
            break;
        case 1:
            // Before any review the record is the first-run block: made and
            // styled here, put on screen with the record in the next turn.
            if (state_.reviews().qevReviews().empty() && state_.reviews().qevUnreadableRecords().empty())
                firstRunBody()->ensurePolished();
            break;
        default:
            // built_ is set before refreshRecord, which would otherwise return at once. Returning
            // here skips the timer restart, so building ends.
            built_ = true;
            refreshRecord();
            emit built();
            return;
    }
    partTimer_->start();
}

QWidget* QevPipelineView::firstRunBody() {
    // The first-run block is made once and reused; clearLayout keeps it, so later records can show
    // it again.
    if (!firstRun_) firstRun_ = buildSlot(slots_.firstRunEvidence, *console_, bodyHolder_, "qev-first-run");
    return firstRun_;
}

qevkit::SeatBoardInputs QevPipelineView::boardInputs() const {
    const qevkit::ConsoleFilters& f = console_->filters();
    qevkit::SeatBoardInputs inputs;
    // The inputs copy the current filters, watch roots and verdicts into values and shared const
    // data, so a request made on the pool does not read live state.
    inputs.reviews = state_.reviews().sharedReviews();
    inputs.watchRoots = state_.configuration().qevConfig().watchRoots;
    inputs.projectKey = f.projectFilter;
    inputs.search = f.projectSearch;
    inputs.showRead = f.showRead;
    inputs.severity = f.severityFilter;
    inputs.verdicts = std::make_shared<const std::vector<qevkit::QevSeatVerdict>>(state_.reviews().qevSeatVerdicts());
    return inputs;
}

std::shared_ptr<const qevkit::SeatBoard> QevPipelineView::board() {
    // Before any record is shown, an empty board built from the current inputs stands in, so the
    // menu and the deeper rows can be drawn early.
    if (!shown_) shown_ = qevkit::RecordMaker::emptyBoard(boardInputs());
    return shown_;
}

void QevPipelineView::rebuildToolsMenu() {
    std::optional<std::vector<std::string>> lanes;
    // With no lane bus service the lanes stay nullopt for the menu model.
    if (services_.laneBus) lanes = services_.laneBus->lanes();
    toolsMenu_->rebuild(qevkit::ToolsMenuModel::make(*board(), console_->filters(), state_.reviews().qevRunInFlight(),
                                                     std::move(lanes), runBlocked()));
}

// The hub's run gate reason, compared by value in runGateMoved and in buildLedger.
std::optional<std::string> QevPipelineView::runBlocked() const { return state_.reviewRunGate().reason; }

QWidget* QevPipelineView::buildSubPane(ConsolePane pane) {
    auto* page = new console::Panel({.fill = Theme::vantorPanel});
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar =
        new console::Panel({.fill = Theme::vantorPanel, .bottomLine = Theme::vantorBorder, .bottomLineOpacity = 0.6});
    bar->setObjectName("qev-sub-pane-bar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(28, 12, 28, 12);
    row->setSpacing(12);
    row->addWidget(console::labelButton(L10n::shared().t("vl.findingsReview.backToRecord"), qevkit::VantorIcon::back,
                                        qevkit::IconHue::sky, qevkitui::VantorTintedButtonStyle{qevkit::IconHue::sky},
                                        "findings-review-back", [this] { console_->setPane(ConsolePane::queue); }));
    row->addWidget(console::kitText(qevkit::title(pane), qevkitui::kitFont(13, qevkit::FontWeight::semibold),
                                    Theme::vantorInk, "qev-pane-title"));
    row->addStretch(1);
    auto* chip = new StatusChipView;
    // chips_ collects each sub-pane's chip so refreshChip can update them together with the
    // toolbar's.
    chips_.push_back(chip);
    chip->setChip(qevkit::statusChip(state_.reviews().qevStatus(), state_.reviews().qevRunInFlight(),
                                     state_.reviews().qevRunStatus()));
    row->addWidget(chip);
    column->addWidget(bar);

    QWidget* content = nullptr;
    switch (pane) {
        case ConsolePane::guide: {
            auto* scroll = new QScrollArea;
            scroll->setObjectName("qev-guide-pane");
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            // The guide moves between panes only through the console state, which emits
            // paneChanged to showPane.
            auto* guide = new GuidePane([this](ConsolePane to) { console_->setPane(to); });
            guide->setContentsMargins(0, 16, 0, 0);
            scroll->setWidget(guide);
            content = scroll;
            break;
        }
        case ConsolePane::pipeline:
            content = buildSlot(slots_.pipelinePane, *console_, page, "qev-pipeline-pane");
            break;
        case ConsolePane::heartbeat:
            content = buildSlot(slots_.heartbeatPane, *console_, page, "qev-heartbeat-pane");
            break;
        case ConsolePane::llm: content = buildSlot(slots_.modelPane, *console_, page, "qev-model-pane"); break;
        // The queue is registered at construction, so it does not reach this switch through
        // showPane; content stays null and the page would have only its bar.
        case ConsolePane::queue: break;
    }
    // A slot marked with the placeholder property keeps its natural size at the top left; other
    // content is stretched to fill the page.
    if (content && content->property("placeholder").toBool()) {
        // A pane not built here yet: its sentence at the top left.
        content->setContentsMargins(28, 16, 28, 16);
        column->addWidget(content, 0, Qt::AlignTop | Qt::AlignLeft);
        column->addStretch(1);
    } else if (content) {
        // The pane fills the page under the bar; it scrolls on its own.
        column->addWidget(content, 1);
    }
    return page;
}

void QevPipelineView::showPane(ConsolePane pane) {
    auto it = paneWidgets_.find(pane);
    if (it == paneWidgets_.end()) {
        // Each sub-pane is built on its first visit and then kept in paneWidgets_ and the stack,
        // so later visits reuse it.
        it = paneWidgets_.emplace(pane, buildSubPane(pane)).first;
        pages_->addWidget(it->second);
    }
    pages_->setCurrentWidget(it->second);
}

void QevPipelineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening work: the operator's verdicts and the lane messages, read afresh.
    state_.loadQevSeatVerdicts();
    if (services_.laneBus) state_.refreshLaneBus();
    applyFocusIfNeeded();
    refreshDeeper();
}

void QevPipelineView::applyFocusIfNeeded() {
    const auto& request = state_.reviews().qevFocusProjectRoot();
    // No request or an empty string leaves the filters alone.
    if (!request || request->empty()) return;
    const std::string key = qevkit::standardizedProjectKey(*request, state_.context().paths.home);
    console_->editFilters([&](qevkit::ConsoleFilters& f) { f.projectFilter = key; });
    // The request is cleared once taken, so it is applied only once.
    state_.reviews().setQevFocusProjectRoot(std::nullopt);
    console_->setPane(ConsolePane::queue);
    // Read findings are turned on so the focused project's read findings are not hidden. The edit
    // is made only when showRead is off.
    if (!console_->filters().showRead) console_->editFilters([](qevkit::ConsoleFilters& f) { f.showRead = true; });
}

void QevPipelineView::focusSearch() {
    // Either check can fail when the view is hidden or the pane changes in the turn before this
    // runs.
    if (!isVisible() || console_->pane() != ConsolePane::queue) return;
    qevkitui::focusInView(toolbar_->search(), Qt::OtherFocusReason);
}

void QevPipelineView::refreshChip() {
    // One chip value is computed and pushed to the toolbar and to every sub-pane chip still
    // present.
    const qevkit::StatusChip chip = qevkit::statusChip(state_.reviews().qevStatus(), state_.reviews().qevRunInFlight(),
                                                       state_.reviews().qevRunStatus());
    toolbar_->chip()->setChip(chip);
    for (auto& other : chips_)
        if (other) other->setChip(chip);
}

void QevPipelineView::refreshRecord() {
    // Until the making's last step, which asks for the record itself.
    if (!built_) return;
    // unreadable is filled only when there are unreadable records; otherwise it stays null.
    qevkit::RecordRequest request{boardInputs(), console_->filters(), nullptr};
    if (!state_.reviews().qevUnreadableRecords().empty())
        request.unreadable =
            std::make_shared<const std::vector<qevkit::QevUnreadableRecord>>(state_.reviews().qevUnreadableRecords());
    // Every request takes a new number; the pool job and its reply compare against the counter's
    // current value.
    const std::uint64_t asked = ++*recordAsked_;
    // A typed search is made on the pool whatever the count, so the keys
    // that follow it are never kept waiting.
    const bool typed = std::exchange(searchAsked_, false);
    // At or below kReviewsMadeInPlace reviews, and with no typed search pending, the record is
    // made in this call.
    if (!typed && request.board.reviews->size() <= kReviewsMadeInPlace) {
        showRecord(maker_->make(request));
        return;
    }
    // Made from the snapshot on the pool; a request overtaken before its
    // turn is not made at all.
    auto maker = maker_;
    auto latest = recordAsked_;
    state_.workers().run(
        this,
        [maker, latest, asked, request = std::move(request)] {
            // A job whose number is no longer the latest returns an empty answer instead of making
            // the record.
            return latest->load() == asked ? maker->make(request) : qevkit::RecordAnswer{};
        },
        [this, asked](qevkit::RecordAnswer answer) {
            // A reply is dropped when a newer request exists or when it carries no board, as a
            // skipped job's empty answer does.
            if (asked != recordAsked_->load() || !answer.board) return;
            showRecord(std::move(answer));
            // The record it replaced and the making's own buffers are free now.
            state_.workers().trimHeap();
        });
}

void QevPipelineView::showRecord(qevkit::RecordAnswer answer) {
    // The record is built afresh under the reader: the page stays where it
    // was, so a verdict pressed on an opened line leaves that line in place.
    const int kept = recordScroll_->verticalScrollBar()->value();
    // shown_ and record_ change together, and board() and the body builders read them afterwards.
    shown_ = std::move(answer.board);
    record_ = std::move(answer.record);
    recordMadeOn_ = answer.madeOn;
    // The page count is reset to kSeatCardsPage only when the seat changes; a new record for the
    // same seat keeps the cards already opened.
    if (seatCardsOf_ != record_.seat) {
        seatCardsOf_ = record_.seat;
        seatCardsShown_ = kSeatCardsPage;
    }
    // The toolbar's project list follows the new board.
    toolbar_->setProjects(shown_->projects());
    layRecordBody(kept);
}

void QevPipelineView::layRecordBody(int kept) {
    QScrollBar* bar = recordScroll_->verticalScrollBar();
    // The old ledger's view state is saved before the body is cleared; buildLedger passes it to
    // the new ledger.
    if (ledgerView_) ledgerState_ = ledgerView_->viewState();
    // The line the user acted on (a button pressed on its card, the keyboard
    // on it) is found again in the new ledger and kept where it stood in
    // the view; gone, the nearest line left takes its place.
    std::vector<std::string> anchors;
    // anchorY is the focused line's top in viewport coordinates. The anchors are that line
    // followed by its neighbours, tried in order afterwards.
    int anchorY = 0;
    QWidget* focused = QApplication::focusWidget();
    if (ledgerView_)
        if (auto id = ledgerView_->lineHolding(focused))
            if (auto top = ledgerView_->lineTop(*id)) {
                anchors.push_back(*id);
                for (auto& next : ledgerView_->neighbours(*id)) anchors.push_back(std::move(next));
                anchorY = ledgerView_->mapTo(recordScroll_->viewport(), QPoint(0, *top)).y();
            }
    // The focus leaves the body before it goes, or the page would scroll to
    // wherever the focus chain led next.
    if (focused && bodyHolder_->isAncestorOf(focused)) recordScroll_->setFocus(Qt::OtherFocusReason);
    // firstRun_ and suggested_ are kept alive across rebuilds; every other body widget is deleted.
    clearLayout(bodyLayout_, {firstRun_, suggested_});
    // Recorded for the live-sessions handler, which compares it with the current suggested roots.
    shownSuggestedRoots_ = !state_.suggestedQevWatchRoots().empty();
    if (shownSuggestedRoots_ && slots_.suggestedRootsBanner) {
        // The banner is made once and re-added on later rebuilds.
        if (!suggested_) suggested_ = slots_.suggestedRootsBanner(*console_, bodyHolder_);
        if (suggested_) {
            bodyLayout_->addWidget(suggested_);
            suggested_->show();
        }
    }
    if (QWidget* body = buildRecordBody()) {
        bodyLayout_->addWidget(body);
        body->show();
    }
    // The deeper rows read the same board, so they are redrawn with the new record.
    refreshDeeper();
    // Lays the new record out now, so the page has its height back before
    // the reader's place is restored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The old scroll value is restored first, against the record laid out just above; the anchor
    // then corrects it.
    bar->setValue(kept);
    if (anchors.empty() || !ledgerView_) return;
    // The first anchor still present wins. Example: anchorY 120 and the line now at 300 in the
    // viewport adds 180 to the bar, bringing it back to 120. For a neighbour, a negative anchorY
    // is raised to 0, so that line shows from its top.
    for (const std::string& id : anchors)
        if (auto top = ledgerView_->lineTop(id)) {
            const int now = ledgerView_->mapTo(recordScroll_->viewport(), QPoint(0, *top)).y();
            // A line standing in for one gone shows from its top.
            const int wanted = id == anchors.front() ? anchorY : std::max(anchorY, 0);
            bar->setValue(bar->value() + now - wanted);
            // Focus goes back to the anchored line, which layRecordBody had moved to the scroll
            // area before clearing.
            ledgerView_->focusLine(id);
            return;
        }
}

QWidget* QevPipelineView::buildRecordBody() {
    using Body = qevkit::RecordModel::Body;
    // Each body kind maps to its builder; a value outside the switch gives no body at all.
    switch (record_.body) {
        case Body::firstRun: return firstRunBody();
        case Body::ledger: return buildLedger();
        case Body::filteredEmpty: {
            qevkitui::EmptyStateContent content;
            content.icon = "shield.lefthalf.filled";
            content.title = console::qtext(L10n::shared().t("vl.qev.noMatches"));
            content.bodyText = console::qtext(record_.empty->body);
            content.cta = console::qtext(record_.empty->cta);
            // The empty state's action either turns on read findings or clears every filter, as
            // the record's empty copy says.
            const bool showRead = record_.empty->action == qevkit::FilteredEmptyCopy::Action::showRead;
            content.action = [this, showRead] {
                console_->editFilters([showRead](qevkit::ConsoleFilters& f) {
                    if (showRead)
                        f.showRead = true;
                    else
                        f.clear();
                });
            };
            content.accessibilityId = "qev-empty-filtered";
            auto* empty = new qevkitui::EmptyState(content);
            empty->setObjectName("qev-empty-filtered");
            return empty;
        }
        case Body::seatFindings: return buildSeatFindings();
    }
    return nullptr;
}

QWidget* QevPipelineView::buildSeatFindings() {
    auto* holder = new QWidget;
    holder->setObjectName("qev-seat-findings");
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The banner is added first, so the two inserts at index 0 below end up above it.
    if (record_.readHidden) {
        auto* banner = new console::Panel({.fill = Theme::beacon, .fillOpacity = 0.12, .radius = 10});
        banner->setObjectName("qev-read-hidden-banner");
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        row->addWidget(
            console::kitText(*record_.readHidden, qevkitui::kitFont(12), Theme::vantorMuted, "qev-read-hidden-text"),
            1);
        row->addWidget(console::labelButton(
            L10n::shared().t("vl.qev.showRead"), qevkit::VantorIcon::reveal, qevkit::IconHue::violet,
            qevkitui::VantorPrimaryButtonStyle{}, "qev-show-read-banner",
            [this] { console_->editFilters([](qevkit::ConsoleFilters& f) { f.showRead = true; }); }));
        column->addWidget(banner);
    }
    auto shown = board();
    const auto& filters = console_->filters();
    const bool scoped = !filters.projectFilter.empty();
    // After both inserts the order is the seat control, then the state line, then any read-hidden
    // banner, then the cards.
    column->insertWidget(0, new SeatStateLineView(qevkit::SeatStateLine::line(qevkit::SeatStateLine::Inputs::of(*shown),
                                                                              record_.seat, scoped)));
    column->insertWidget(0, new SeatControlView(qevkit::SeatControl::Inputs::of(*shown), record_.seat, scoped,
                                                [this](std::optional<qevkit::ReviewSeat> seat) {
                                                    console_->editFilters([seat](qevkit::ConsoleFilters& f) {
                                                        // No seat writes an empty raw value, which leaves no
                                                        // seat selected.
                                                        f.seatSelectionRaw = seat ? std::string(rawValue(*seat)) : "";
                                                    });
                                                }));
    const auto findings = shown->findings(record_.seat);
    // Only the first seatCardsShown_ findings get cards. For example, with 45 findings and
    // seatCardsShown_ at 20, 20 cards are made and 25 are left for the more button.
    const std::size_t made = std::min(findings.size(), seatCardsShown_);
    const qevkit::TimePoint now = state_.context().clock->now();
    SeatCardEnvironment environment;
    auto hook = sendToLaneHook();
    environment.sendToLane = [hook](const std::string& lane, const std::string& subject,
                                    const std::optional<std::string>& body) { hook(lane, subject, body.value_or("")); };
    environment.actionRow = slots_.findingActions;
    // The crew's owner lines of the cards made, asked once for all of them.
    qevkit::ReviewCardDetail::OwnerLines owners;
    if (services_.cards.ownerLines) {
        std::vector<std::pair<std::string, const qevkit::QevFindingItem*>> asked;
        asked.reserve(made);
        for (std::size_t at = 0; at < made; ++at) asked.emplace_back(findings[at].id(), findings[at].item);
        owners = services_.cards.ownerLines(asked);
    }
    // A review's long texts are read again once for all of its cards here,
    // not once per card.
    std::unordered_map<const qevkit::QevReview*, std::shared_ptr<const qevkit::QevReview>> withBodies;
    for (std::size_t at = 0; at < made; ++at) {
        qevkit::SeatFinding finding = findings[at];
        auto [known, fresh] = withBodies.try_emplace(finding.review.get());
        if (fresh) {
            auto whole = qevkit::QevFindingBodies::whole(finding.review);
            if (whole.complete()) known->second = std::move(whole.review);
        }
        // A finding moves to the full review only when samePlace finds its matching item there;
        // otherwise it keeps the short one.
        if (known->second && known->second != finding.review) {
            if (const auto* item = qevkit::QevFindingBodies::samePlace(*finding.review, finding.item, *known->second)) {
                finding.item = item;
                finding.review = known->second;
            }
        }
        const qevkit::QevReview& review = *finding.review;
        // The context line is project, then target label or scope, then age, all measured against
        // the one now taken above.
        const std::string context = review.projectName + " · " + review.targetLabel().value_or(review.scope) + " · " +
                                    Theme::relative(review.createdAt, now);
        SeatOpenFile openFile;
        if (finding.item->file && !finding.item->file->empty()) {
            if (services_.openFile) {
                std::string path = *finding.item->file;
                // A relative path is joined to the review's repo root; an absolute path, or a
                // review with no root, is used as it stands.
                if (!path.starts_with('/') && !review.repoRoot.empty()) path = review.repoRoot + "/" + path;
                // The host's opener gives no result, so the card is answered at once with no error
                // text.
                openFile = [open = services_.openFile, path](std::function<void(std::optional<std::string>)> answered) {
                    open(path);
                    answered(std::nullopt);
                };
            } else {
                // Without the host's own, the hub's: the editor, else the
                // desktop's opener, with why it did not open.
                openFile = [this, item = finding.item,
                            record = finding.review](std::function<void(std::optional<std::string>)> answered) {
                    state_.openQevFindingFile(*item, *record, std::move(answered));
                };
            }
        }
        // Each card gets its own copy of the environment, so an owner line set here applies to
        // this card only.
        SeatCardEnvironment cardEnvironment = environment;
        if (auto owner = owners.find(finding.id()); owner != owners.end())
            cardEnvironment.ownerLine = [face = owner->second](const qevkit::SeatFinding&) {
                return findingOwnerLine(face);
            };
        auto* card = new SeatFindingCard(
            {finding, finding.review, context, openFile, verdictControl(finding, shown->verdict(finding))},
            cardEnvironment);
        column->addWidget(card);
    }
    // The button offers at most one more page, and its text shows both that count and everything
    // left.
    if (made < findings.size()) {
        const std::size_t left = findings.size() - made;
        const std::string more = L10n::shared().t(
            "vl.qev.seatMoreCards",
            {{"count", std::to_string(std::min(left, kSeatCardsPage))}, {"left", std::to_string(left)}});
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 0, 12, 0);
        // Laid again after the press has returned: the button goes with the
        // body it is in.
        row->addWidget(console::textButton(more, qevkitui::kitFont(11, qevkit::FontWeight::medium), Theme::signal,
                                           "qev-seat-more-cards", [this] {
                                               // The relayout is queued because layRecordBody
                                               // deletes the body that holds this button; running
                                               // it inside the press would remove the button during
                                               // its own handler.
                                               QMetaObject::invokeMethod(
                                                   this,
                                                   [this] {
                                                       seatCardsShown_ += kSeatCardsPage;
                                                       layRecordBody(recordScroll_->verticalScrollBar()->value());
                                                   },
                                                   Qt::QueuedConnection);
                                           }));
        row->addStretch(1);
        column->addLayout(row);
    }
    // In a seat body record_.seat holds a value, and the empty state reads that seat's tally.
    if (findings.empty()) {
        const qevkit::ReviewSeat seat = *record_.seat;
        const qevkit::SeatTally& tally = shown->tally(seat);
        const auto copy =
            qevkit::SeatEmptyCopy::copy(seat, tally, shown->obsidianHasRun(), scoped, !filters.severityFilter.empty());
        column->addWidget(new SeatEmptyStateView(
            seat, copy.title, copy.body, qevkit::SeatEmptyCopy::isFailure(tally),
            qevkit::SeatStateLine::rawDetail(tally),
            [this] { console_->editFilters([](qevkit::ConsoleFilters& f) { f.seatSelectionRaw.clear(); }); }));
    }
    return holder;
}

qevkit::SeatVerdictControl QevPipelineView::verdictControl(const qevkit::SeatFinding& finding,
                                                           std::optional<qevkit::QevSeatVerdictKind> current) {
    // Recorded through the hub's verdict store; a store that fails keeps its
    // reason there, and the next card built carries it.
    QPointer<QevPipelineView> self(this);
    const std::string reviewID = finding.reviewID();
    const std::string seat(rawValue(finding.seat));
    // The finding's key, its review id and the seat name are captured by value, so the verdict
    // does not depend on the card's data staying alive.
    const std::string key = qevkit::QevSeatScorecard::findingKey(*finding.item);
    return qevkit::SeatVerdictControl::make(
        current, state_.reviews().qevSeatVerdictError(), [self, reviewID, seat, key](qevkit::QevSeatVerdictKind kind) {
            if (!self) return;
            self->state_.seatVerdicts().recordQevVerdict(
                qevkit::QevSeatVerdict::make(reviewID, seat, key, kind, self->state_.context().clock->now()));
        });
}

QWidget* QevPipelineView::buildLedger() {
    FindingsLedgerView::Inputs in;
    in.entries = record_.entries;
    in.headline = record_.headline;
    // The run gate reason used for the run buttons is the one stored below as shownRunBlocked_.
    in.runBlocked = runBlocked();
    in.onRun = [this](const std::string& scope, const std::string& root) { state_.runQevReview(scope, root); };
    in.onExport = [this] { state_.startExport(qevkit::ExportKind::qev, true); };
    in.worstUnjudged = [this](const std::string& id) { return state_.seatVerdicts().worstUnjudgedFinding(id); };
    // The record is looked up by id at call time and copied into a shared pointer; an id no longer
    // present gives null.
    in.record = [this](const std::string& id) -> std::shared_ptr<const qevkit::QevReview> {
        for (const auto& review : state_.reviews().qevReviews())
            if (review.id == id) return std::make_shared<const qevkit::QevReview>(review);
        return nullptr;
    };
    // An opened line shows its record's review card under the record panel.
    in.detail = [this](const std::string& id) { return reviewCard(id); };
    // runGateMoved compares later gate reasons against this value.
    shownRunBlocked_ = in.runBlocked;
    auto* view = new FindingsLedgerView(std::move(in), ledgerState_);
    // The ledger is kept so the next layRecordBody can read its view state and the focused line's
    // anchors.
    ledgerView_ = view;
    return view;
}

std::vector<qevkit::LaneMessage> QevPipelineView::laneMessages() const {
    // Without the lane bus service there are no messages, whatever the hub state holds.
    if (!services_.laneBus) return {};
    return state_.laneBus().laneBusMessages();
}

void QevPipelineView::queueDeeper() {
    // The first call schedules one redraw for the next turn, and further calls before it runs are
    // dropped. The flag is reset inside, so the next change schedules again.
    if (std::exchange(deeperQueued_, true)) return;
    QTimer::singleShot(0, this, [this] {
        deeperQueued_ = false;
        refreshDeeper();
    });
}

void QevPipelineView::refreshDeeper() {
    // deeper_ is null until the first part is built, so earlier calls do nothing.
    if (!deeper_) return;
    std::map<DeeperRow, DeeperSection::Row> rows;
    const bool hasReviews = !state_.reviews().qevReviews().empty();
    // Each row carries whether it is shown, its summary line and a builder the section calls to
    // make the row's widget.
    rows[DeeperRow::seats] = {
        hasReviews, L10n::shared().t("vl.findingsReview.seatsSummary"), [this]() -> QWidget* {
            auto shown = board();
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(8, 0, 8, 0);
            column->setSpacing(8);
            // One tally line per seat, in the order of kAllReviewSeats, then the gauge and
            // scorecards.
            for (qevkit::ReviewSeat seat : qevkit::kAllReviewSeats)
                column->addWidget(console::kitText(qevkit::seatTallyLine(seat, shown->tally(seat)),
                                                   qevkitui::kitFont(12), Theme::vantorInk, "seat-tally"));
            column->addWidget(seatsRow());
            return box;
        }};
    const auto& alerts = state_.alerts().alerts();
    rows[DeeperRow::alerts] = {true, qevkit::alertsSummary(alerts), [this]() -> QWidget* {
                                   AlertsStrip::Actions actions;
                                   actions.open = [this](const qevkit::AlertItem& row) {
                                       state_.openAlert(row, state_.navigation());
                                   };
                                   actions.dismiss = [this](const std::string& id) { state_.dismissAlert(id); };
                                   actions.toggleShowAll = [this] {
                                       // The toggle flips the console flag and redraws the rows so
                                       // the strip is rebuilt with the new setting.
                                       console_->showAllAlerts = !console_->showAllAlerts;
                                       refreshDeeper();
                                   };
                                   return new AlertsStrip(state_.alerts().alerts(), console_->showAllAlerts, actions);
                               }};
    // Whether the service exists is captured, so the builder and the summary agree on it.
    const bool laneBus = services_.laneBus != nullptr;
    rows[DeeperRow::laneBus] = {
        true, qevkit::laneBusSummary(laneMessages(), laneBus), [this, laneBus]() -> QWidget* {
            if (!laneBus)
                return console::kitText(L10n::shared().t("vl.qev.laneBusNotAvailable"), qevkitui::kitFont(12),
                                        Theme::vantorMuted, "lanebus-unavailable", 0);
            LaneBusStrip::Actions actions;
            // Through the finding file gate under the lane bus folder, in the
            // editor the desktop would pick for it.
            actions.open = [this](const qevkit::LaneMessage& message) {
                FindingOpening& opening = state_.findingOpening();
                // The plan is worked out from the message's path, the home folder and the opening
                // registry; the host's performer is used when present, otherwise the hub's.
                const auto plan = qevkit::LaneBusOpen::current(message.path, state_.context().paths.home,
                                                               opening.registry(), opening.installedEditors());
                if (services_.performOpenPlan)
                    services_.performOpenPlan(plan);
                else
                    opening.perform(plan);
            };
            // The hub owns the list and the note; the strip follows its signals.
            actions.done = [this](const qevkit::LaneMessage& message) { state_.markLaneBusDone(message); };
            actions.dismissNote = [this] { state_.laneBusService().dismissDoneNote(); };
            actions.toggleShowAll = [this] {
                console_->showAllLaneMessages = !console_->showAllLaneMessages;
                refreshDeeper();
            };
            return new LaneBusStrip({laneMessages(), state_.laneBus().laneBusDoneNotSaved(),
                                     console_->showAllLaneMessages, state_.context().paths.home},
                                    actions);
        }};
    const auto& watchRoots = state_.configuration().qevConfig().watchRoots;
    // The strip below recaptures the inventory each time it shows, so the
    // summary reads the last capture rather than following every one.
    const auto& inventory = state_.harness().harnessInventory();
    std::optional<qevkit::HarnessCounts> harnesses;
    // Harness counts are given only after a capture; before one, the summary gets no counts.
    if (inventory.wasCaptured())
        harnesses =
            qevkit::HarnessCounts{inventory.presentCount(), static_cast<std::int64_t>(inventory.harnesses.size())};
    // The builder puts the harness inventory strip above the watch roots strip.
    DeeperSection::Row thisComputer{
        true, qevkit::thisMacSummary(harnesses, static_cast<std::int64_t>(watchRoots.size())), [this]() -> QWidget* {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            column->addWidget(buildSlot(slots_.harnessInventoryStrip, *console_, box, "qev-harness-inventory"));
            auto* roots = new QWidget;
            roots->setObjectName("qev-watch-roots-strip");
            auto* rootsColumn = new QVBoxLayout(roots);
            rootsColumn->setContentsMargins(0, 0, 0, 0);
            rootsColumn->setSpacing(6);
            rootsColumn->addWidget(buildSlot(slots_.watchRootsStrip, *console_, roots, "qev-watch-roots"));
            column->addWidget(roots);
            return box;
        }};
    thisComputer.keep = true;
    rows[DeeperRow::thisMac] = thisComputer;
    deeper_->show(rows);
}

// The posture gauge over the seat scorecards, or the notice that stands in
// their place while the verdict trail cannot be read in full.
QWidget* QevPipelineView::seatsRow() {
    auto shown = board();
    auto* box = new QWidget;
    box->setObjectName("qev-seats-scores");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    // The gauge pairs the current score with the score stored by the last acknowledge-all.
    const qevkit::PostureGaugeMini gauge{shown->postureScore(), console_->previousPostureScore,
                                         shown->postureMeasured(), shown->posturePopulation()};
    column->addWidget(new PostureGaugeView(gauge), 0, Qt::AlignLeft);
    column->addWidget(seatVerdictsBlock(shown->seatScores(), state_.reviews().qevSeatVerdictError(),
                                        state_.reviews().qevSeatVerdictUnreadable()));
    return box;
}

// The card of the first record with this id, built afresh; none when the
// record is gone.
QWidget* QevPipelineView::reviewCard(const std::string& reviewID) {
    const auto& reviews = state_.reviews().qevReviews();
    // The first review with a matching id is used; a missing id gives no card.
    auto it = std::find_if(reviews.begin(), reviews.end(), [&](const auto& r) { return r.id == reviewID; });
    if (it == reviews.end()) return nullptr;
    ReviewCardHooks hooks = services_.cards;
    QPointer<QevPipelineView> self(this);
    hooks.onFilterProject = [self](const std::string& root) {
        if (!self) return;
        const std::string key = qevkit::standardizedProjectKey(root, self->state_.context().paths.home);
        // A root that standardizes to an empty key leaves the filters unchanged.
        if (key.empty()) return;
        self->console_->editFilters([&](qevkit::ConsoleFilters& f) { f.projectFilter = key; });
    };
    // The hooks are copied from the host's card hooks, with the project filter hook added and
    // guarded by the QPointer.
    return new QevReviewCard(state_, *it, std::move(hooks));
}

std::vector<qevkit::FindingsRepoRow> QevPipelineView::discoveredRepos() const {
    std::vector<std::string> gitRoots;
    // Only live sessions that report a git root feed the discovery.
    for (const auto& session : state_.live().liveSessions())
        if (session.gitRoot) gitRoots.push_back(*session.gitRoot);
    return qevkit::FindingsRepoRow::discover(gitRoots, state_.configuration().qevConfig().watchRoots,
                                             state_.context().paths.home);
}

void QevPipelineView::pickWatchRootFolders() {
    const auto repos = discoveredRepos();
    // The picker starts at the first discovered repo's path, or at home when there is none.
    const QString start = console::qtext(repos.empty() ? state_.context().paths.home : repos.front().path);
    const QStringList chosen = services_.pickFolders ? services_.pickFolders(this, start) : pickWithDialog(this, start);
    if (chosen.isEmpty()) return;
    // Each chosen folder is added as a watch root. The note names the first folder and counts the
    // rest: choosing 3 folders ending in "proj" gives "proj" and 2.
    for (const QString& folder : chosen) state_.addQevWatchRoot(folder.toStdString());
    console_->setFirstRunNote(
        qevkit::FindingsFirstRun::watchAddedNote(lastPathComponent(chosen.front().toStdString()), chosen.size() - 1));
    // A refresh follows so the new roots are read into the record.
    state_.refreshQev();
}

std::function<void(const std::string&, const std::string&, const std::string&)> QevPipelineView::sendToLaneHook() {
    QPointer<QevPipelineView> self(this);
    return [self](const std::string& lane, const std::string& subject, const std::string& body) {
        // The QPointer drops the call when the view is gone; otherwise the composer opens with the
        // finding's subject and body.
        if (self) self->console_->openLaneComposer(lane, subject, body, true);
    };
}

void QevPipelineView::syncLaneComposer() {
    const auto& draft = console_->laneDraft();
    // A draft with no target means the composer is closed, so any sheet is removed.
    if (!draft.target) {
        if (sheet_) {
            sheet_->hide();
            sheet_->deleteLater();
            sheet_ = nullptr;
        }
        return;
    }
    // An existing sheet only takes the new outcome; its texts are left as the user typed them.
    if (sheet_) {
        sheet_->setOutcome(draft.note, draft.sent);
        return;
    }
    // A new sheet starts from the draft. It is told the bus is unavailable when there is no
    // service, and otherwise gets the bus's current lanes.
    LaneComposeSheet::Content content{*draft.target, draft.subject, draft.body, draft.note, draft.sent, std::nullopt};
    if (!services_.laneBus)
        content.unavailable = L10n::shared().t("vl.qev.laneBusNotAvailable");
    else
        content.lanes = services_.laneBus->lanes();
    sheet_ = new LaneComposeSheet(content, this);
    connect(sheet_, &LaneComposeSheet::textsEdited, this, [this] {
        // Typed texts are copied into the draft, which is what sendLaneMessage sends.
        if (sheet_) console_->setLaneTexts(sheet_->subject(), sheet_->body());
    });
    connect(sheet_, &LaneComposeSheet::cancelRequested, this, [this] { console_->closeLaneComposer(); });
    connect(sheet_, &LaneComposeSheet::sendRequested, this, [this] {
        // The lane comes from the sheet, so a lane picked there replaces the draft's target.
        if (console_->laneDraft().target && sheet_) sendLaneMessage(sheet_->lane());
    });
    sheet_->open();
}

void QevPipelineView::sendLaneMessage(const std::string& lane) {
    const auto& draft = console_->laneDraft();
    // An empty body is replaced by a localized placeholder; the subject is sent as it stands.
    const std::string body = draft.body.empty() ? L10n::shared().t("vl.qev.emptyBody") : draft.body;
    if (!services_.laneBus) {
        console_->setLaneOutcome(L10n::shared().t("vl.findingsReview.sendFailed",
                                                  {{"reason", L10n::shared().t("vl.qev.laneBusNotAvailable")}}),
                                 false);
        return;
    }
    // A failed write carries its reason in error(), which goes into the failure note.
    auto written = services_.laneBus->send(lane, draft.subject, body);
    if (!written) {
        console_->setLaneOutcome(L10n::shared().t("vl.findingsReview.sendFailed", {{"reason", written.error()}}),
                                 false);
        return;
    }
    console_->setLaneOutcome(L10n::shared().t("vl.qev.sentTo", {{"lane", lane}}), true);
    // After a successful send the lane bus is re-read so the deeper row shows the new message.
    state_.refreshLaneBus();
    // Closes this opening only: a composer opened again meanwhile stays.
    const int opening = laneOpenings_;
    // Closes after 1000 ms only if laneOpenings_ has not moved since this send.
    QTimer::singleShot(1000, this, [this, opening] {
        if (opening == laneOpenings_) console_->closeLaneComposer();
    });
}

}  // namespace vantorel
