/*
 * Builds the Team route: a record header with the lens tabs and a reading slot, above a panel
 * holding one lens box. Every board change runs `boardChanged`, which rebuilds the lens box on the
 * first call or when the kind of content changes, and otherwise feeds the existing pane and
 * refreshes the state line and receipt in place; the reading slot is updated last. Fields such as
 * `content_`, `receiptText_` and `readingFor_` only record what is placed so the next change can
 * tell whether to rebuild. The tabs write the pane into the team state, and the lens follows
 * through `boardChanged`.
 */
#include "vantorel/screens/team/destination/team_destination_view.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/accounts/team_accounts_spend_pane.h"
#include "vantorel/screens/team/accounts/team_spend_cards.h"
#include "vantorel/screens/team/devices/team_devices_pane.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_lens_tabs.h"
#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_record_face.h"
#include "vantorel/screens/team/kit/team_record_header.h"
#include "vantorel/screens/team/kit/team_widgets.h"
#include "vantorel/screens/team/org/team_org_pane.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_pane.h"
#include "vantorel/screens/team/unenrolled/team_unenrolled_pane.h"
#include "vantorel/services/spend/accounts_spend_model.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// The crew lens when the application gives none: the kit's empty state.
QWidget* destinationCrewMissing() {
    // The empty state carries the crew pane's localised title, so it reads as the crew lens with
    // nothing in it.
    qevkitui::EmptyStateContent content;
    content.icon = "person.3.fill";
    content.title = qevkitui::qtext(qevkit::TeamPanes::title(qevkit::TeamPane::crew, qevkit::L10n::shared()));
    content.accessibilityId = "team-crew-empty";
    return new qevkitui::EmptyState(content);
}

}  // namespace

TeamDestinationView::TeamDestinationView(TeamDestinationParts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)) {
    // Panes are always handed a clock; without one in the parts the system clock is used.
    if (!parts_.clock) parts_.clock = std::make_shared<qevkit::SystemClock>();
    setObjectName("team-root");
    const qevkit::TeamBoardState& board = parts_.team.board();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The tab callback only writes the pane into the team state; the lens changes when
    // `boardChanged` reports the new board.
    header_ = new TeamRecordHeader(TeamRecordFace::subtitle(board.pane, board.enrolled), board.pane,
                                   [this](qevkit::TeamPane pane) { parts_.team.setPane(pane); });
    column->addWidget(header_);
    auto* area = new TeamPanel({Theme::vantorPanel, std::nullopt, 0});
    area->setObjectName("team-lens-area");
    area_ = new QVBoxLayout(area);
    area_->setContentsMargins(0, 0, 0, 0);
    area_->setSpacing(0);
    // Stretch 1 lets the lens area take all the height left under the header.
    column->addWidget(area, 1);

    // The first call runs before any signal is connected; `placed_` is still false, so it always
    // places a lens.
    boardChanged();
    connect(&parts_.team, &TeamState::boardChanged, this, &TeamDestinationView::boardChanged);
    // The bylaw re-pull flag only concerns this computer's pane, so its change just feeds the pane
    // without rebuilding.
    connect(&parts_.team, &TeamState::bylawRepullChanged, this, &TeamDestinationView::feedPane);
}

void TeamDestinationView::boardChanged() {
    const qevkit::TeamBoardState& board = parts_.team.board();
    header_->tabs()->setSelection(board.pane);
    header_->setSubtitle(TeamRecordFace::subtitle(board.pane, board.enrolled));
    const TeamLensContent content = teamLensContent(board.pane, board.enrolled);
    // Example: going from devices to org while enrolled changes the content and rebuilds the box;
    // a refreshed roster on devices keeps the content and only feeds the pane.
    if (!placed_ || content != content_) {
        content_ = content;
        placeLens();
    } else {
        feedPane();
        if (stateHead_) {
            stateHead_->setLine(teamCloudStateLine(board));
            stateHead_->setPrimary(TeamRecordFace::primary(board.pane, board.enrolled, board.vaultUnreadable), false);
        }
        placeReceipt();
    }
    // The reading slot is updated on both paths, since the pane or the cloud reading may have
    // changed.
    placeReading();
}

void TeamDestinationView::placeLens() {
    placed_ = true;
    // The old box goes with its children, so the state head and receipt pointers and the
    // remembered receipt text are reset to let `placeReceipt` build anew.
    retireTeamWidget(lensBox_);
    stateHead_ = nullptr;
    receipt_ = nullptr;
    receiptText_.reset();
    lensBox_ = new QWidget;
    lensBox_->setObjectName("team-lens");
    lensColumn_ = new QVBoxLayout(lensBox_);
    lensColumn_->setContentsMargins(0, 0, 0, 0);
    lensColumn_->setSpacing(0);
    const qevkit::TeamBoardState& board = parts_.team.board();
    // Only cloud lenses get a state head; elsewhere it stays null, which makes `placeReceipt` do
    // nothing.
    if (isTeamCloudLens(board.pane)) {
        stateHead_ = new TeamLedgerHead(qevkit::L10n::shared().t("vl.team.theStateLine"), teamCloudStateLine(board),
                                        TeamRecordFace::primary(board.pane, board.enrolled, board.vaultUnreadable),
                                        false, [this](TeamPrimaryAction action) { perform(action); });
        lensColumn_->addWidget(stateHead_);
    }
    lens_ = makePane(content_);
    lensColumn_->addWidget(lens_, 1);
    area_->addWidget(lensBox_);
    // Placed after the state head so the receipt's insert at index 1 lands right under it.
    placeReceipt();
}

QWidget* TeamDestinationView::makePane(TeamLensContent content) {
    const qevkit::TeamBoardState& board = parts_.team.board();
    TeamBoardService& service = parts_.service;
    switch (content) {
        case TeamLensContent::thisComputer:
            return new TeamThisComputerPane(board, parts_.team.needsBylawRepullAfterTeamSwitch(), parts_.thisComputer,
                                            parts_.clock);
        case TeamLensContent::devices: return new TeamDevicesPane(board, parts_.devices, parts_.clock);
        case TeamLensContent::org: return new TeamOrgPane(board, parts_.org);
        case TeamLensContent::unenrolled:
            // The unenrolled pane's button asks the service to check the team cloud; the lambda
            // holds the service by reference.
            return new TeamUnenrolledPane(board, [&service] { service.checkTeamCloud(); });
        case TeamLensContent::accountsSpend:
            return new TeamAccountsSpendPane({parts_.spend, [this](TeamPrimaryAction action) { perform(action); },
                                              parts_.clock, parts_.usageToolPage, parts_.openPage});
        case TeamLensContent::crew: {
            // A missing hook or a null pane both fall back to the empty crew state.
            QWidget* crew = parts_.makeCrewPane ? parts_.makeCrewPane() : nullptr;
            return crew ? crew : destinationCrewMissing();
        }
    }
    // Reached only for a content value outside the listed enumerators.
    return destinationCrewMissing();
}

// Hands the published board to the pane in the lens area.
void TeamDestinationView::feedPane() {
    const qevkit::TeamBoardState& board = parts_.team.board();
    // The pane kind is found by `qobject_cast`; spend and crew panes are not fed the team board
    // here.
    if (auto* pane = qobject_cast<TeamThisComputerPane*>(lens_))
        pane->setBoard(board, parts_.team.needsBylawRepullAfterTeamSwitch());
    else if (auto* devices = qobject_cast<TeamDevicesPane*>(lens_))
        devices->setBoard(board);
    else if (auto* org = qobject_cast<TeamOrgPane*>(lens_))
        org->setBoard(board);
    else if (auto* unenrolled = qobject_cast<TeamUnenrolledPane*>(lens_))
        unenrolled->setBoard(board);
}

// The receipt of the last team action under the state line of a cloud lens.
void TeamDestinationView::placeReceipt() {
    if (!stateHead_) return;
    std::optional<std::string> text = teamReceipt(parts_.team.board());
    // Nothing to do when the text is unchanged and a line exists exactly when there is text.
    // Example: note "Saved" already shown leaves it; after `dismissNote` the text is none, so the
    // line is retired and `receipt_` becomes null.
    if (text == receiptText_ && (receipt_ != nullptr) == text.has_value()) return;
    retireTeamWidget(receipt_);
    receipt_ = nullptr;
    receiptText_ = text;
    if (!text) return;
    receipt_ = new TeamReceiptLine(*text, [this] { parts_.team.dismissNote(); });
    // Index 1 is directly under the state head at index 0.
    lensColumn_->insertWidget(1, receipt_);
}

// The header's reading slot: the spend reading, nothing for the crew, the
// cloud's reading for the cloud lenses.
void TeamDestinationView::placeReading() {
    const qevkit::TeamPane pane = parts_.team.board().pane;
    if (isTeamCloudLens(pane)) {
        TeamReading reading = teamCloudReading(parts_.team.board());
        auto* row = qobject_cast<TeamReadingRow*>(header_->reading());
        // A row is reused only when the slot last held a cloud lens's reading, and it is reset
        // only if the reading differs; coming from spend or crew makes a new row.
        if (row && readingFor_ && isTeamCloudLens(*readingFor_)) {
            if (row->reading() != reading) row->setReading(std::move(reading));
        } else {
            row = new TeamReadingRow(std::move(reading), [this](TeamReadingAction action) { performReading(action); });
            header_->setReading(row);
        }
    } else if (pane != readingFor_) {
        header_->setReading(pane == qevkit::TeamPane::accountsSpend ? new TeamSpendReading(parts_.spend, parts_.clock)
                                                                    : nullptr);
    }
    // Recorded on every path so the next call can compare against it.
    readingFor_ = pane;
}

void TeamDestinationView::perform(TeamPrimaryAction action) {
    switch (action) {
        case TeamPrimaryAction::refreshSpend: parts_.spend.fetch(); return;
        // Refreshing the team goes through the service; results come back through the team state's
        // board.
        case TeamPrimaryAction::refreshTeam: parts_.service.refreshTeamBoard(); return;
        // Enrolment writes a device key to the keyring and lives in Settings.
        case TeamPrimaryAction::enrol:
            // Without an `openSettings` hook the enrol action does nothing.
            if (parts_.openSettings) parts_.openSettings();
            return;
    }
}

void TeamDestinationView::performReading(TeamReadingAction action) {
    switch (action) {
        case TeamReadingAction::openSettings:
            if (parts_.openSettings) parts_.openSettings();
            return;
        // Dismissing clears the problem in the team state, which drops the problem case from the
        // reading on the next board change.
        case TeamReadingAction::dismissProblem: parts_.team.dismissProblem(); return;
    }
}

// Each time the route comes on screen the board loads what it still misses;
// when it goes, a live presence stream ends with it.
void TeamDestinationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show and hide events come from the window system, such as minimising and
    // restoring; only the route itself appearing loads the board.
    if (!event->spontaneous()) parts_.service.ensureTeamBoardLoaded();
}

void TeamDestinationView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Likewise only the route leaving the screen stops the presence stream, not the window being
    // minimised.
    if (!event->spontaneous()) parts_.service.stopTeamPresenceStream();
}

}  // namespace vantorel
