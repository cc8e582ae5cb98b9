/*
 * Builds and rebuilds the drift board's widget tree from the hub's decisions state. Signals from
 * that state queue a rebuild, and each rebuild throws the whole body away and builds either the
 * first-run panel (when there are no drift rows) or the grouped list of ledger cards. The board's
 * only own state is the set of folded group names and a decision just recorded by hand. Cards,
 * context menus and the three sheets pass every change on to the decisions service. Copying and
 * revealing go through the injected platform callbacks.
 */
#include "vantorel/screens/decisions/drift_board_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/decisions/views/decisions_views.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/decisions/decision_card.h"
#include "vantorel/screens/decisions/decision_sheets.h"
#include "vantorel/screens/decisions/decisions_widgets.h"
#include "vantorel/services/decisions/decisions_service.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// The whole head row of a group answers to a press.
class BoardGroupHead : public QWidget {
public:
    // Set by groupHead; an unset toggle makes the press a no-op.
    std::function<void()> toggle;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base handler runs first; toggling afterwards schedules a rebuild that replaces this
        // head.
        QWidget::mouseReleaseEvent(event);
        if (toggle) toggle();
    }
};

}  // namespace

DriftBoardView::DriftBoardView(AppState& state, Platform platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(std::move(platform)) {
    setObjectName("drift-board-root");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Several publishes in one pass of the event loop draw the board once.
    auto queue = [this] {
        if (rebuildQueued_) return;
        rebuildQueued_ = true;
        // A zero-delay single shot runs after the current event-loop pass, by which time every
        // publish of that pass has landed.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    connect(&state_.decisions(), &DecisionsState::changed, this, queue);
    connect(&state_.decisions(), &DecisionsState::selectionChanged, this, queue);
    // The first body is built at once, so the board is never empty after construction.
    rebuild();
}

void DriftBoardView::rebuild() {
    // Cleared first, so a signal arriving while this rebuild runs queues another one rather than
    // being lost.
    rebuildQueued_ = false;
    // The old body leaves the tree at once; a card's own click may still be
    // under way in it, so it is deleted later.
    if (body_) {
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    // An empty row set means nothing to list, so the first-run panel explains why and offers the
    // next step.
    body_ = state_.decisions().driftRows().empty() ? firstRunPanel() : list();
    layout_->addWidget(body_);
}

QWidget* DriftBoardView::saveFailedNote() {
    const auto failedAt = state_.decisions().saveFailedAt();
    // No failure time means the last save did not fail, and the caller adds nothing.
    if (!failedAt) return nullptr;
    // The elevated panel gets an alert border and an alert stripe, without dashes.
    auto* note = new DecisionsSurface({Theme::vantorPanelElevated, 1, Theme::alert, false, Theme::alert});
    note->setObjectName("drift-save-failed");
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(16, 10, 12, 10);
    auto* overline = new qevkitui::SectionOverline(localized("vl.decisions.nothingWasRecorded"));
    overline->setColor(Theme::alert);
    column->addWidget(overline);
    column->addWidget(decisionsText(localized("vl.decisions.vantorelCouldNotWrite"), Theme::body, Theme::vantorInk));
    return note;
}

QWidget* DriftBoardView::firstRunPanel() {
    const auto& s = state_.decisions();
    // resolve picks which first-run case applies from the rows, the repo count, whether a scan ran
    // and the unreadable state.
    const auto firstRun = qevkit::DecisionsFirstRun::resolve(s.driftRows(), s.repoCount(), s.scanned(), s.unreadable(),
                                                             s.unreadableCheckedAt());
    qevkitui::EmptyStateContent content;
    // Only the unreadable case gets the warning triangle; every other case shows the branch icon.
    content.icon = firstRun.kind == qevkit::DecisionsFirstRun::Kind::unreadable ? "exclamationmark.triangle.fill"
                                                                                : "arrow.triangle.branch";
    content.title = qtext(firstRun.title);
    content.bodyText = qtext(firstRun.bodyText);
    content.cta = qtext(firstRun.primaryTitle);
    // The primary action depends on which title was resolved: "add a repo" asks the navigation
    // state for the settings window, and any other title re-reads git history as the rescan button
    // does.
    if (firstRun.primaryTitle == qevkit::DecisionsFirstRun::kAddARepo)
        content.action = [this] { state_.navigation().setPendingSettingsWindow(true); };
    else
        content.action = [this] { state_.refreshDecisions(true); };
    // The test id carries the case name, so each first-run case can be found on its own.
    content.accessibilityId = qtext("decisions-empty-" + std::string(qevkit::DecisionsFirstRun::name(firstRun.kind)));
    // Its body offers recording one by hand: the button that does it.
    if (firstRun.kind == qevkit::DecisionsFirstRun::Kind::noCandidatesInHistory) {
        content.secondaryCta = localized("vl.decisions.recordADecision");
        content.secondaryAction = [this] { openRecordSheet(); };
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 20, 28, 20);
    // The save-failure and rescan notes sit above the empty state, and each appears only when its
    // method returns a widget.
    if (QWidget* failed = saveFailedNote()) column->addWidget(failed);
    if (QWidget* note = rescanNote()) column->addWidget(note);
    // Stretch 1 gives the empty state all the spare height below the notes.
    column->addWidget(new qevkitui::EmptyState(content), 1);
    // A short window scrolls the panel rather than squeezing its words.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("drift-first-run");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Auto-fill is off on the scroll area, its viewport and the page, so the board's own
    // background shows through.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    return scroll;
}

QWidget* DriftBoardView::rescanNote() {
    const auto& rescan = state_.decisions().lastRescan();
    // Shown only after a rescan that added nothing; a rescan that found decisions needs no note.
    if (!rescan || rescan->added > 0) return nullptr;
    const std::string time =
        qevkit::L10nFormat::date(rescan->at, qevkit::L10nFormat::DateStyle::omitted,
                                 qevkit::L10nFormat::TimeStyle::standard, qevkit::L10nFormat::currentLocale());
    return decisionsText(localized("vl.decisions.rescanFoundNothing", {{"time", time}}), Theme::body,
                         Theme::vantorMuted, "decisions-rescan-note");
}

QWidget* DriftBoardView::list() {
    const auto& s = state_.decisions();
    auto* scroll = new QScrollArea;
    scroll->setObjectName("drift-list");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new DecisionsSurface({Theme::vantorPanel});
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(16);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new qevkitui::SectionOverline(localized("vl.decisions.theRecordSortedByAge")), 1);
    // While a scan is running the rescan button swaps to its reading label and is disabled, so
    // only one scan is asked for.
    const bool scanning = s.scanInFlight();
    auto* rescan =
        decisionsButton(qevkitui::VantorButtonKind::quiet(),
                        localized(scanning ? "vl.decisions.readingGitHistory2" : "vl.decisions.reScanGitHistory"),
                        qevkit::VantorIcon::refresh, qevkit::IconHue::sky, "decisions-rescan");
    rescan->setEnabled(!scanning);
    rescan->setToolTip(localized("vl.decisions.reReadTheGitHistory"));
    connect(rescan, &QAbstractButton::clicked, this, [this] { state_.refreshDecisions(true); });
    head->addWidget(rescan);
    auto* record = decisionsButton(qevkitui::VantorButtonKind::primary(), localized("vl.decisions.recordADecision"),
                                   qevkit::VantorIcon::add, qevkit::IconHue::violet, "decisions-record");
    record->setToolTip(localized("vl.decisions.recordADecisionByHand"));
    connect(record, &QAbstractButton::clicked, this, [this] { openRecordSheet(); });
    head->addWidget(record);
    column->addLayout(head);

    if (QWidget* failed = saveFailedNote()) column->addWidget(failed);
    if (QWidget* note = rescanNote()) column->addWidget(note);
    // The receipt shows for as long as a hand-recorded decision is kept, until dismissed.
    if (recorded_) column->addWidget(receipt());
    const auto& rows = s.driftRows();
    // The note about decisions read from git history is added only when at least one row came from
    // git history.
    if (std::any_of(rows.begin(), rows.end(),
                    [](const auto& r) { return r.decision.origin == qevkit::DecisionOrigin::gitHistory; }))
        column->addWidget(decisionsText(localized("vl.services.readFromThisMacS"), Theme::body, Theme::vantorMuted,
                                        "drift-seed-note"));

    // Each card gets four callbacks: attach a check, supersede, defer, and reopen through the
    // service.
    DecisionLedgerCard::Actions actions{[this](const auto& d) { openAttachSheet(d); },
                                        [this](const auto& d) { openCloseSheet(d, false); },
                                        [this](const auto& d) { openCloseSheet(d, true); },
                                        [this](const auto& d) { state_.decisionsService().reopenDecision(d.id); }};
    // DriftBoard::grouped supplies the groups and their members in display order; a group's raw
    // name in collapsed_ folds it.
    for (const auto& [group, members] : qevkit::DriftBoard::grouped(rows)) {
        const bool folded = collapsed_.contains(std::string(qevkit::rawValue(group)));
        auto* groupBox = new QVBoxLayout;
        groupBox->setSpacing(8);
        // A folded group still shows its head with the member count, so it can be unfolded again.
        groupBox->addWidget(groupHead(group, static_cast<int>(members.size()), folded));
        if (!folded) {
            for (const auto& row : members) {
                const bool selected = s.selectedDecisionId() == row.decision.id;
                auto* card = new DecisionLedgerCard(row, selected, actions);
                const std::string id = row.decision.id;
                // The id is copied into the lambda because the row it came from is destroyed by
                // the next rebuild.
                connect(card, &DecisionLedgerCard::clicked, this, [this, id] {
                    auto& decisions = state_.decisions();
                    // Clicking the selected card clears the selection; clicking any other card
                    // selects it.
                    decisions.setSelectedDecisionId(decisions.selectedDecisionId() == id ? std::nullopt
                                                                                         : std::optional(id));
                });
                connect(card, &DecisionLedgerCard::contextMenuAsked, this,
                        [this, row](QPoint where) { showMenu(row, where); });
                groupBox->addWidget(card);
                // Only the selected card gets an inspector, indented 20 points beneath it.
                if (selected) {
                    const std::string repo = row.decision.repoRoot;
                    auto* inspector = new DriftInspector(
                        row, [this, repo](const std::string& location) { revealLocation(location, repo); },
                        state_.context().clock->now());
                    auto* inset = new QHBoxLayout;
                    inset->setContentsMargins(20, 8, 0, 0);
                    inset->addWidget(inspector);
                    groupBox->addLayout(inset);
                }
            }
        }
        column->addLayout(groupBox);
    }
    // The coverage-limit footer closes the list, and the stretch after it keeps the cards packed
    // at the top.
    column->addWidget(decisionsText(localized("vl.services.mechanicalDriftOnlyWeDecided"), Theme::monoSmall,
                                    Theme::vantorMuted, "drift-coverage-limit"));
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget* DriftBoardView::groupHead(qevkit::DriftGroup group, int count, bool collapsed) {
    auto* head = new BoardGroupHead;
    const std::string raw(qevkit::rawValue(group));
    head->setObjectName(qtext("drift-group-" + raw));
    head->setAccessibleName(qtext(qevkit::DecisionHead::accessibilityLabel(group, count, collapsed)));
    head->setCursor(Qt::PointingHandCursor);
    // Erasing returns 0 when the group was not folded, and then it is inserted, so each press
    // flips the fold.
    head->toggle = [this, raw] {
        if (!collapsed_.erase(raw)) collapsed_.insert(raw);
        // Deferred, since this runs inside the head's own release event and the rebuild replaces
        // that head.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new qevkitui::Dot(groupColor(group), 8));
    // The title and count keep to one line; the note takes the remaining width.
    row->addWidget(decisionsText(qtext(qevkit::title(group)), Theme::label, Theme::vantorInk, "", 1));
    row->addWidget(decisionsText(QString::number(count), Theme::monoSmall, Theme::vantorMuted, "", 1));
    row->addWidget(
        decisionsText(qtext(qevkit::DecisionHead::noteText(group, collapsed)), Theme::body, Theme::vantorMuted, "", 1),
        1);
    return head;
}

QWidget* DriftBoardView::receipt() {
    auto* box = new DecisionsSurface(
        {Theme::vantorPanelElevated, 1, Theme::vantorBorder, false, qevkit::StateColor::unverified});
    box->setObjectName("decision-recorded-receipt");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(decisionsText(localized("vl.decisions.recordedByHandNotChecked"), Theme::label,
                                 qevkit::StateColor::unverified, "", 1));
    row->addWidget(decisionsText(localized("vl.decisions.yourDecisionIsOnThe"), Theme::body, Theme::vantorInk), 1);
    auto* dismiss = new QPushButton(localized("vl.decisions.dismiss"));
    dismiss->setObjectName("decision-recorded-dismiss");
    dismiss->setFlat(true);
    connect(dismiss, &QPushButton::clicked, this, [this] {
        // Dismissing drops the kept record, and the following rebuild leaves the receipt out.
        recorded_.reset();
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    row->addWidget(dismiss);
    return box;
}

void DriftBoardView::showMenu(const qevkit::DriftRow& row, QPoint where) {
    auto* menu = new QMenu(this);
    menu->setObjectName("drift-row-menu");
    // The menu deletes itself once closed, so nothing has to own it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (auto entry : qevkit::decisionMenuEntries(row)) {
        // Divider entries become separators and get no action.
        if (entry == qevkit::DecisionMenuEntry::divider) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(qtext(qevkit::decisionMenuTitle(entry, row)), this,
                        [this, entry, row] { runMenuEntry(static_cast<int>(entry), row); });
    }
    // popup returns at once rather than waiting for a choice.
    menu->popup(where);
}

void DriftBoardView::runMenuEntry(int entry, const qevkit::DriftRow& row) {
    using E = qevkit::DecisionMenuEntry;
    const auto& d = row.decision;
    switch (static_cast<E>(entry)) {
        case E::attach: openAttachSheet(d); break;
        case E::supersede: openCloseSheet(d, false); break;
        case E::deferral: openCloseSheet(d, true); break;
        case E::reopen: state_.decisionsService().reopenDecision(d.id); break;
        case E::dismiss: state_.decisionsService().dismissDecisionSeed(d.id); break;
        case E::divider: break;
        case E::copyDecision: platform_.copy(qevkit::DriftMarkdown::render(row)); break;
        // A decision without a commit copies an empty string.
        case E::copyCommit: platform_.copy(d.commitSha.value_or("")); break;
        case E::revealRepo: platform_.reveal(d.repoRoot); break;
    }
}

void DriftBoardView::revealLocation(const std::string& location, const std::string& repo) const {
    std::string relative = location;
    const auto colon = location.find(':');
    // Only the part before the first colon is kept, so "src/app.cpp:42" under repo "/r" becomes
    // "/r/src/app.cpp"; a location that starts with a colon is used whole.
    if (colon != std::string::npos && colon > 0) relative = location.substr(0, colon);
    const std::string path = repo + "/" + relative;
    // A path that does not exist on disk is silently not revealed.
    if (QFileInfo::exists(qtext(path))) platform_.reveal(path);
}

QDialog* DriftBoardView::openCloseSheet(const qevkit::DecisionRecord& decision, bool deferral) {
    // The id is copied, so the callback does not reach back into the passed record after this
    // returns.
    const std::string id = decision.id;
    auto* sheet = new CloseDecisionSheet(
        decision, deferral ? CloseDecisionSheet::Intent::deferral : CloseDecisionSheet::Intent::supersede,
        [this, id, deferral](const std::string& reason, int days) {
            if (deferral)
                state_.decisionsService().deferDecision(id, reason, days);
            else
                state_.decisionsService().supersedeDecision(id, reason);
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the sheet window-modal and returns without waiting, and WA_DeleteOnClose frees
    // it once closed.
    sheet->open();
    return sheet;
}

QDialog* DriftBoardView::openAttachSheet(const qevkit::DecisionRecord& decision) {
    const std::string id = decision.id;
    const std::string repo = decision.repoRoot;
    auto* sheet = new AttachCheckSheet(
        decision,
        [this, repo](const qevkit::AcceptanceCheck& check, std::function<void(qevkit::DriftEvaluation)> done) {
            // Previewing evaluates the check against the decision's repo and reports back through
            // done; it records nothing.
            state_.decisionsService().previewCheck(check, repo, std::move(done));
        },
        [this, id](const qevkit::AcceptanceCheck& check) { state_.decisionsService().attachCheck(check, id); }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QDialog* DriftBoardView::openRecordSheet() {
    RecordDecisionSheet::Hooks hooks;
    // The sheet reads the registry through this hook when it needs it, rather than getting a copy
    // now.
    hooks.registry = [this] { return state_.decisions().registry(); };
    hooks.loadRepoRoots = [this](std::function<void(std::vector<std::string>)> done) {
        state_.decisionsService().decisionRepoRoots(std::move(done));
    };
    hooks.record = [this](const qevkit::RecordDecisionForm& form) {
        auto outcome = state_.decisionsService().recordDecision(form);
        // Only a recorded outcome keeps the record for the receipt and rebuilds; every outcome
        // goes back to the sheet.
        if (outcome.kind == DecisionsState::RecordOutcome::Kind::recorded) {
            recorded_ = outcome.record;
            QTimer::singleShot(0, this, [this] { rebuild(); });
        }
        return outcome;
    };
    hooks.openExisting = [this](const std::string& id) {
        // Unfolding the group that holds the decision makes sure its card and inspector show after
        // the rebuild.
        for (const auto& row : state_.decisions().driftRows())
            if (row.decision.id == id) {
                collapsed_.erase(std::string(qevkit::rawValue(row.group())));
                break;
            }
        state_.decisions().setSelectedDecisionId(id);
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    // The time and home path are taken once, when the sheet opens.
    hooks.now = state_.context().clock->now();
    hooks.home = state_.context().paths.home;
    auto* sheet = new RecordDecisionSheet(std::move(hooks), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

}  // namespace vantorel
