/*
 * Draws the this-computer lens as Qt widgets from a TeamThisComputerFace. The constructor builds
 * the face from the board and the clock's current time. setBoard builds a fresh face and replaces
 * the whole card stack only when the face differs. rebuild retires the previous cards widget and
 * inserts the four cards at the top of the scroll column in a fixed order. Each button checks both
 * the face's enabled flag and whether its action is set, so an unset action leaves its button
 * disabled. A key share goes through a confirmation built from the stored board and held by a
 * QPointer.
 */
#include "vantorel/screens/team/thiscomputer/team_this_computer_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/devices/team_key_share_ask.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/kit/team_lens_column.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::qtext;

namespace {

// All four card contents use this column, with zero margins and 12px spacing, so they line up
// alike.
QVBoxLayout* thisComputerColumn(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// The label sits in a fixed 80px column and the value takes the remaining width with stretch 1,
// selectable by mouse. Both the object name and the accessible name are built from the localized
// label, so the names change with the language.
QWidget* thisComputerGridRow(const TeamGridRow& pair) {
    auto* row = new QWidget;
    row->setObjectName(qtext("team-grid-" + pair.label));
    row->setAccessibleName(qtext(pair.label + ", " + pair.value));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* label = teamText(pair.label, Theme::monoSmall, Theme::vantorMuted, "", 1);
    label->setFixedWidth(80);
    line->addWidget(label, 0, Qt::AlignBaseline);
    auto* value = new qevkitui::MiddleCutText(qtext(pair.value), qevkitui::kitFont(11.5), Theme::vantorInk);
    value->setObjectName("team-grid-value");
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(value, 1, Qt::AlignBaseline);
    return row;
}

}  // namespace

// Draws an 8px circle, filled or hollow as the reading says, beside the word, both in the
// reading's tone. The word is also the widget's accessible name.
QWidget* teamReachabilityWord(const TeamReachabilityReading& reading) {
    auto* word = new QWidget;
    word->setObjectName("team-reachability-word");
    word->setAccessibleName(qtext(reading.word));
    auto* line = new QHBoxLayout(word);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new qevkitui::SymbolView(reading.hollow ? "circle" : "circle.fill", reading.tone, 8), 0,
                    Qt::AlignVCenter);
    line->addWidget(teamText(reading.word, Theme::label, reading.tone, "team-reachability-text", 1), 0,
                    Qt::AlignVCenter);
    return word;
}

TeamThisComputerPane::TeamThisComputerPane(const qevkit::TeamBoardState& board, bool needsBylawRepull,
                                           TeamThisComputerActions actions, std::shared_ptr<const qevkit::Clock> clock,
                                           QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      clock_(clock ? std::move(clock) : std::make_shared<qevkit::SystemClock>()),
      board_(board),
      needsBylawRepull_(needsBylawRepull),
      face_(teamThisComputerFace(board, needsBylawRepull, teamLensNowMs(*clock_))) {
    setObjectName("team-this-mac");
    // The scroll column is made once; rebuild only swaps the cards widget inside it.
    column_ = teamLensColumn(this, "team-this-mac-scroll");
    rebuild();
}

// The board and the flag are stored even when the face stays equal, so a later key-share
// confirmation works from the newest board.
void TeamThisComputerPane::setBoard(const qevkit::TeamBoardState& board, bool needsBylawRepull) {
    board_ = board;
    needsBylawRepull_ = needsBylawRepull;
    TeamThisComputerFace face = teamThisComputerFace(board, needsBylawRepull, teamLensNowMs(*clock_));
    // Equal faces keep the existing widgets. lastHeartbeat is relative to now, so a later call can
    // still rebuild with an unchanged board.
    if (face == face_) return;
    face_ = std::move(face);
    rebuild();
}

void TeamThisComputerPane::rebuild() {
    // Retiring the previous stack first keeps a single cards_ in the column; on the first call
    // cards_ is still null.
    retireTeamWidget(cards_);
    cards_ = new QWidget;
    auto* cards = new QVBoxLayout(cards_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    cards->addWidget(identityCard());
    cards->addWidget(vaultCard());
    cards->addWidget(keyCard());
    cards->addWidget(reachabilityCard());
    column_->insertWidget(0, cards_);
}

QWidget* TeamThisComputerPane::identityCard() {
    auto* content = new QWidget;
    auto* column = thisComputerColumn(content);
    column->addWidget(new qevkitui::SectionOverline(qtext(face_.identityOverline)));
    auto* grid = new QVBoxLayout;
    grid->setSpacing(8);
    for (const TeamGridRow& pair : face_.grid) grid->addWidget(thisComputerGridRow(pair));
    column->addLayout(grid);
    column->addWidget(teamText(face_.keyringNote, Theme::monoSmall, Theme::vantorMuted, "team-keyring-note"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* heartbeat = teamButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::magenta}, face_.heartbeatTitle,
                                 qevkit::VantorIcon::export_, qevkit::IconHue::magenta, "team-heartbeat", [this] {
                                     // The click handler checks the same two conditions as the
                                     // enabled state set below, so a click that arrives while
                                     // disabled does nothing.
                                     if (face_.heartbeatEnabled && actions_.sendHeartbeat) actions_.sendHeartbeat();
                                 });
    heartbeat->setEnabled(face_.heartbeatEnabled && bool(actions_.sendHeartbeat));
    heartbeat->setToolTip(qtext(face_.heartbeatHelp));
    row->addWidget(heartbeat, 0, Qt::AlignVCenter);
    if (face_.lastHeartbeat)
        row->addWidget(teamText(*face_.lastHeartbeat, Theme::monoSmall, Theme::vantorMuted, "team-heartbeat-seen", 1),
                       0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    return teamLensCard(content, "team-identity-card");
}

QWidget* TeamThisComputerPane::vaultCard() {
    auto* content = new QWidget;
    auto* column = thisComputerColumn(content);
    column->addWidget(new qevkitui::SectionOverline(qtext(face_.vaultOverline)));
    if (face_.oneTeamHint)
        column->addWidget(teamText(*face_.oneTeamHint, qevkitui::kitFont(11.5), Theme::vantorMuted, "team-one-team"));
    for (const TeamVaultRowFace& entry : face_.vaultRows) {
        auto* row = new QWidget;
        row->setObjectName(qtext("team-vault-" + entry.shortId));
        row->setAccessibleName(qtext(entry.accessibleName));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new qevkitui::SymbolView(qtext(entry.marker), entry.markerTone, 12), 0, Qt::AlignVCenter);
        line->addWidget(teamText(entry.shortId, Theme::mono, Theme::vantorInk, "", 1), 0, Qt::AlignVCenter);
        line->addWidget(new qevkitui::Badge(qtext(entry.role), Theme::vantorMuted), 0, Qt::AlignVCenter);
        line->addStretch(1);
        if (entry.switchTitle) {
            auto* button = teamButton(qevkitui::VantorQuietButtonStyle{}, *entry.switchTitle, qevkit::VantorIcon::team,
                                      qevkit::IconHue::magenta, entry.switchName.c_str(), [this, id = entry.teamId] {
                                          if (actions_.switchTeam) actions_.switchTeam(id);
                                      });
            button->setEnabled(bool(actions_.switchTeam));
            line->addWidget(button, 0, Qt::AlignVCenter);
        }
        column->addWidget(row);
    }
    if (face_.bylawNote) {
        // The note exists only when the face carries bylawNote, which is set from
        // needsBylawRepull; its button opens the bylaw route.
        auto* note = new qevkitui::StatusNote("arrow.triangle.2.circlepath", qtext(*face_.bylawNote), Theme::beacon,
                                              qtext(face_.openBylawTitle), [this] {
                                                  if (actions_.openBylaw) actions_.openBylaw();
                                              });
        note->setObjectName("team-bylaw-repull");
        // The object name is set only when the note actually made an action button.
        if (note->actionButton()) note->actionButton()->setObjectName("team-open-bylaw");
        column->addWidget(note);
    }
    return teamLensCard(content, "team-vault-card");
}

QWidget* TeamThisComputerPane::keyCard() {
    auto* content = new QWidget;
    auto* column = thisComputerColumn(content);
    column->addWidget(new qevkitui::SectionOverline(qtext(face_.keyOverline)));
    auto* summary = new QHBoxLayout;
    summary->setSpacing(8);
    auto* symbol = new qevkitui::SymbolView(qtext(face_.keySymbol), face_.keyTone, 12);
    symbol->setObjectName("team-key-symbol");
    summary->addWidget(symbol, 0, Qt::AlignVCenter);
    summary->addWidget(teamText(face_.keySummary, Theme::mono, Theme::vantorInk, "team-key-summary", 1), 1,
                       Qt::AlignVCenter);
    column->addLayout(summary);
    column->addWidget(teamText(face_.keyNote, qevkitui::kitFont(11), Theme::vantorMuted, "team-key-note"));
    // Only an owner gets the share button and the last-share line; any other role gets the
    // only-owner note in their place.
    if (face_.ownerShares) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* share = teamButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::magenta}, face_.shareTitle,
                                 qevkit::VantorIcon::trust, qevkit::IconHue::magenta, "team-share-key",
                                 [this] { askKeyShare(); });
        // The button is disabled while a share is busy or when no shareKey action was handed in.
        share->setEnabled(face_.shareEnabled && bool(actions_.shareKey));
        row->addWidget(share, 0, Qt::AlignVCenter);
        if (face_.lastShare)
            row->addWidget(teamText(*face_.lastShare, Theme::monoSmall, Theme::vantorMuted, "team-last-share", 1), 0,
                           Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
    } else {
        column->addWidget(teamText(face_.onlyOwnerNote, Theme::monoSmall, Theme::vantorMuted, "team-only-owner"));
    }
    return teamLensCard(content, "team-key-card");
}

QWidget* TeamThisComputerPane::reachabilityCard() {
    auto* content = new QWidget;
    auto* column = thisComputerColumn(content);
    column->addWidget(new qevkitui::SectionOverline(qtext(face_.reachOverline)));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* check = teamButton(qevkitui::VantorQuietButtonStyle{}, face_.checkTitle, qevkit::VantorIcon::refresh,
                             qevkit::IconHue::magenta, "team-check-cloud-enrolled", [this] {
                                 if (face_.checkEnabled && actions_.checkCloud) actions_.checkCloud();
                             });
    // The check button is disabled while probing or when no checkCloud action was handed in; the
    // click handler tests the same two conditions.
    check->setEnabled(face_.checkEnabled && bool(actions_.checkCloud));
    row->addWidget(check, 0, Qt::AlignVCenter);
    row->addWidget(teamReachabilityWord(face_.reading), 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    auto* note = teamText(face_.reading.note, Theme::monoSmall, Theme::vantorMuted, "team-reachability-note");
    // The note holds the probe's detail once one was answered, so it is made selectable for
    // copying.
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(note);
    return teamLensCard(content, "team-reachability-card");
}

void TeamThisComputerPane::askKeyShare() {
    // Nothing opens when sharing is unset or already busy. Otherwise the confirmation is built
    // from the last stored board and the clock's current time, and shareKey is passed along.
    // confirmation_ is a QPointer, so it becomes null by itself once that widget is destroyed.
    if (!actions_.shareKey || !face_.shareEnabled) return;
    confirmation_ = askTeamKeyShare(this, board_, teamLensNowMs(*clock_), actions_.shareKey);
}

}  // namespace vantorel
