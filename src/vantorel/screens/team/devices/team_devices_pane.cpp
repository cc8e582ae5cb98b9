/*
 * Builds the devices lens from a TeamDevicesFace computed from the board and the clock's time, and
 * redraws it whole whenever that face changes. rebuild places one cards widget, holding the
 * summary card and the roster section, at the top of the column the constructor sets up.
 * Publishing, revoking and a key share never run straight from their buttons: each opens a team
 * confirmation, kept in confirmation_, whose callback calls the matching action only for its own
 * guarded action. The stored board_ is read again at press time by the stream toggle and the key
 * share.
 */
#include "vantorel/screens/team/devices/team_devices_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/live_dot.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/devices/team_key_share_ask.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/kit/team_guarded_confirmation.h"
#include "vantorel/screens/team/kit/team_lens_column.h"
#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::qtext;

namespace {

// A one-pixel, border-coloured panel used as a rule; the summary passes 0.4 opacity and the roster
// passes 0.35 between rows.
QWidget* devicesDivider(double opacity) {
    auto* line = new TeamPanel({Theme::vantorBorder, std::nullopt, 0, false, opacity});
    line->setFixedHeight(1);
    return line;
}

// The object name carries the label, so a counter labelled "active" becomes
// "team-roster-count-active"; the accessible name is the face's combined text, so the number and
// label are read as one phrase.
QWidget* devicesCounter(const TeamDeviceCounter& counter) {
    auto* box = new QWidget;
    box->setObjectName(qtext("team-roster-count-" + counter.label));
    box->setAccessibleName(qtext(counter.accessibleName));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    const QFont number = qevkitui::kitFont(15, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded);
    column->addWidget(teamText(std::to_string(counter.value), number, Theme::vantorInk, "team-roster-count-value", 1));
    column->addWidget(teamText(counter.label, Theme::monoSmall, Theme::vantorMuted, "", 1));
    return box;
}

// A device's name: as wide as it is while there is room, cut in the middle
// when the row is narrower.
class DevicesNameText : public qevkitui::MiddleCutText {
public:
    explicit DevicesNameText(const std::string& name)
        : MiddleCutText(qtext(name), qevkitui::kitFont(12, qevkit::FontWeight::semibold), Theme::vantorInk) {
        setObjectName("team-device-name");
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Asks for the full text's width plus 2 px, so an uncut name is not middle-cut from the start;
    // the 24 px minimum below lets a narrow row shrink the name before the badges and the revoke
    // button.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(fullText()) + 2, QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {24, QLabel::minimumSizeHint().height()}; }
};

}  // namespace

// clock_ is declared before face_, so it is already set, to a SystemClock when none is given, when
// face_ is computed from it; column_ must exist before rebuild inserts the cards.
TeamDevicesPane::TeamDevicesPane(const qevkit::TeamBoardState& board, TeamDevicesActions actions,
                                 std::shared_ptr<const qevkit::Clock> clock, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      clock_(clock ? std::move(clock) : std::make_shared<qevkit::SystemClock>()),
      board_(board),
      face_(teamDevicesFace(board, teamLensNowMs(*clock_))) {
    setObjectName("team-devices");
    column_ = teamLensColumn(this, "team-devices-scroll");
    rebuild();
}

// board_ is replaced even when the face is unchanged, because the stream button and the key share
// read it when pressed. Comparing whole faces skips a rebuild when nothing shown differs; the face
// also depends on now, so relative times alone can change it.
void TeamDevicesPane::setBoard(const qevkit::TeamBoardState& board) {
    board_ = board;
    TeamDevicesFace face = teamDevicesFace(board, teamLensNowMs(*clock_));
    if (face == face_) return;
    face_ = std::move(face);
    rebuild();
}

// Each rebuild creates presenceBar_, and the constructor runs one, so the bar is set once the pane
// exists.
QWidget* TeamDevicesPane::presenceActions() const {
    return presenceBar_->showsWide() ? presenceBar_->wideView() : presenceBar_->compactView();
}

// The previous cards widget is handed to retireTeamWidget; it is null on the first call. The new
// widget goes in at index 0 of the column.
void TeamDevicesPane::rebuild() {
    retireTeamWidget(cards_);
    cards_ = new QWidget;
    auto* cards = new QVBoxLayout(cards_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    cards->addWidget(summaryCard());
    cards->addWidget(rosterSection());
    column_->insertWidget(0, cards_);
}

// Stacks the overline, the counters pushed left by a trailing stretch, a rule, the presence note
// and the adaptive bar. The key-share note comes last, and only when the face has one.
QWidget* TeamDevicesPane::summaryCard() {
    auto* summary = new QWidget;
    auto* rows = new QVBoxLayout(summary);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(new qevkitui::SectionOverline(qtext(face_.overline)));
    auto* counters = new QHBoxLayout;
    counters->setSpacing(16);
    for (const TeamDeviceCounter& counter : face_.counters) counters->addWidget(devicesCounter(counter));
    counters->addStretch(1);
    rows->addLayout(counters);
    rows->addWidget(devicesDivider(0.4));
    rows->addWidget(teamText(face_.presenceNote, qevkitui::kitFont(11), Theme::vantorMuted, "team-presence-note"));
    // One builder per arrangement, wide with false and compact with true; both read face_ at the
    // moment the bar calls them.
    presenceBar_ = new qevkitui::VantorAdaptiveActionBar([this] { return presenceButtons(false); },
                                                         [this] { return presenceButtons(true); });
    rows->addWidget(presenceBar_);
    if (face_.keyShareNote) {
        auto* note = new qevkitui::StatusNote("key.fill", qtext(*face_.keyShareNote), Theme::beacon,
                                              qtext(face_.keyShareTitle), [this] { askKeyShare(); });
        note->setObjectName("team-devices-key-share");
        // The note may have no action button. When it has one, the button is enabled only if the
        // face allows a share and a shareKey action was supplied.
        if (note->actionButton()) {
            note->actionButton()->setObjectName("team-devices-share-key");
            note->actionButton()->setEnabled(face_.keyShareEnabled && bool(actions_.shareKey));
        }
        rows->addWidget(note);
    }
    return teamLensCard(summary, "team-roster-summary");
}

QWidget* TeamDevicesPane::presenceButtons(bool compact) {
    auto* form = new QWidget;
    form->setObjectName(compact ? "team-presence-compact" : "team-presence-wide");
    // Compact stacks the controls vertically, each aligned left; wide puts them on one line,
    // centred vertically, and ends with a stretch.
    QBoxLayout* line = compact ? static_cast<QBoxLayout*>(new QVBoxLayout(form)) : new QHBoxLayout(form);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const Qt::Alignment along = compact ? Qt::AlignLeft : Qt::AlignVCenter;

    auto* publish = teamButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::magenta}, face_.publishTitle,
                               qevkit::VantorIcon::export_, qevkit::IconHue::magenta, "team-publish-presence",
                               [this] { askPublish(); });
    // Needs both the face's flag and a publishPresence action; askPublish checks the action again.
    publish->setEnabled(face_.publishEnabled && bool(actions_.publishPresence));
    publish->setToolTip(qtext(face_.publishHelp));
    line->addWidget(publish, 0, along);

    auto* stream = teamButton(qevkitui::VantorQuietButtonStyle{}, face_.streamTitle,
                              face_.streaming ? qevkit::VantorIcon::stop : qevkit::VantorIcon::refresh,
                              qevkit::IconHue::magenta, "team-presence-stream", [this] {
                                  // The board says whether it streams when pressed, not when drawn.
                                  if (board_.streamingPresence) {
                                      if (actions_.stopPresenceStream) actions_.stopPresenceStream();
                                  } else if (actions_.startPresenceStream) {
                                      actions_.startPresenceStream();
                                  }
                              });
    line->addWidget(stream, 0, along);

    // The live dot and its word appear only while the face has a streaming word, and the published
    // age only when the face has one.
    if (face_.streamingWord) {
        auto* live = new QWidget;
        live->setObjectName("team-presence-streaming");
        auto* row = new QHBoxLayout(live);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new qevkitui::LiveDot(true, false, false), 0, Qt::AlignVCenter);
        row->addWidget(teamText(*face_.streamingWord, Theme::monoSmall, Theme::signal, "", 1), 0, Qt::AlignVCenter);
        line->addWidget(live, 0, along);
    }
    if (face_.published)
        line->addWidget(teamText(*face_.published, Theme::monoSmall, Theme::vantorMuted, "team-presence-published", 1),
                        0, along);
    if (!compact) line->addStretch(1);
    return form;
}

QWidget* TeamDevicesPane::rosterSection() {
    // Error, loading and empty each return one status note carrying face_.status. Only the error
    // note has a button, which reloads through loadDevices when that action is set. The rows case
    // breaks out to the list below.
    switch (face_.shows) {
        case TeamRosterShows::error: {
            auto* note = new qevkitui::StatusNote("exclamationmark.triangle", qtext(face_.status), Theme::beacon,
                                                  qtext(face_.retryTitle), [this] {
                                                      if (actions_.loadDevices) actions_.loadDevices();
                                                  });
            note->setObjectName("team-roster-error");
            if (note->actionButton()) note->actionButton()->setObjectName("team-roster-retry");
            return note;
        }
        case TeamRosterShows::loading: {
            auto* note =
                new qevkitui::StatusNote("hourglass", qtext(face_.status), qevkit::SystemColor::secondaryLabel);
            note->setObjectName("team-roster-loading");
            return note;
        }
        case TeamRosterShows::empty: {
            auto* note = new qevkitui::StatusNote("person.2", qtext(face_.status), Theme::vantorMuted);
            note->setObjectName("team-roster-empty");
            return note;
        }
        case TeamRosterShows::rows: break;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // Rules go only between rows: with three rows, one after the first and one after the second,
    // none after the last.
    for (std::size_t i = 0; i < face_.rows.size(); ++i) {
        rows->addWidget(deviceRow(face_.rows[i]));
        if (i + 1 < face_.rows.size()) rows->addWidget(devicesDivider(0.35));
    }
    return teamLensCard(list, "team-roster-card");
}

// Line one holds the icon, name, optional this-computer badge, role, activity and optional
// key-changed badge, then a stretch pushing the row's end to the right. Line two holds the short
// id, last seen, the fingerprint if not empty, and the sessions text, which takes the spare width,
// or a stretch when it is empty.
QWidget* TeamDevicesPane::deviceRow(const TeamDeviceRowFace& row) {
    auto* box = new QWidget;
    box->setObjectName(qtext(row.objectName));
    box->setAccessibleName(qtext(row.accessibleName));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 2, 0, 2);
    lines->setSpacing(4);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(new qevkitui::SymbolView(qtext(row.icon), row.iconTone, 12), 0, Qt::AlignVCenter);
    first->addWidget(new DevicesNameText(row.name), 0, Qt::AlignVCenter);
    if (row.thisComputerBadge)
        first->addWidget(new qevkitui::Badge(qtext(*row.thisComputerBadge), Theme::signal), 0, Qt::AlignVCenter);
    first->addWidget(new qevkitui::Badge(qtext(row.role), Theme::vantorMuted), 0, Qt::AlignVCenter);
    auto* activity = new qevkitui::Badge(qtext(row.activity), row.activityTone);
    activity->setObjectName("team-device-activity");
    first->addWidget(activity, 0, Qt::AlignVCenter);
    if (row.keyChangedBadge) {
        auto* changed = new qevkitui::Badge(qtext(*row.keyChangedBadge), Theme::beacon);
        changed->setObjectName("team-device-key-changed");
        changed->setToolTip(qtext(row.keyChangedHelp));
        first->addWidget(changed, 0, Qt::AlignVCenter);
    }
    first->addStretch(1);
    if (row.end == TeamDeviceRowEnd::revoke) {
        auto* revoke = teamButton(qevkitui::VantorDestructiveButtonStyle{}, row.revokeTitle, qevkit::VantorIcon::remove,
                                  qevkit::IconHue::violet, row.revokeName.c_str(), [this, row] { askRevoke(row); });
        revoke->setAccessibleText(qtext(row.revokeAccessibleName));
        revoke->setAccessibleDescription(qtext(row.revokeHint));
        revoke->setToolTip(qtext(row.revokeHint));
        // Enabled only when the face marks the row revocable and a revokeDevice action exists.
        revoke->setEnabled(row.revokeEnabled && bool(actions_.revokeDevice));
        first->addWidget(revoke, 0, Qt::AlignVCenter);
    } else if (row.end == TeamDeviceRowEnd::removeInSettings) {
        auto* note = teamText(row.removeInSettings, Theme::monoSmall, Theme::vantorMuted, "team-remove-in-settings", 1);
        note->setToolTip(qtext(row.removeInSettingsHelp));
        first->addWidget(note, 0, Qt::AlignVCenter);
    }
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    second->addWidget(teamText(row.shortId, Theme::monoSmall, Theme::vantorMuted, "", 1));
    second->addWidget(teamText(row.lastSeen, Theme::monoSmall, Theme::vantorMuted, "team-device-last-seen", 1));
    if (!row.fingerprint.empty())
        second->addWidget(
            teamText(row.fingerprint, Theme::monoSmall, Theme::vantorMuted, "team-device-fingerprint", 1));
    if (!row.sessions.empty())
        second->addWidget(teamText(row.sessions, Theme::monoSmall, row.sessionsTone, "team-device-sessions", 1), 1);
    else
        second->addStretch(1);
    lines->addLayout(second);
    return box;
}

// Nothing opens without a revokeDevice action. The callback holds copies of the action and the
// full device id, not this or the row, and revokes only when revokeDevice is what was confirmed.
// Assigning confirmation_ drops the pointer to any earlier confirmation; nothing here closes that
// earlier one.
void TeamDevicesPane::askRevoke(const TeamDeviceRowFace& row) {
    if (!actions_.revokeDevice) return;
    confirmation_ =
        askTeamConfirmation(this, qevkit::TeamGuardedAction::revokeDevice, teamRevokeSubject(row.name), {},
                            [revoke = actions_.revokeDevice, id = row.deviceId](
                                qevkit::TeamGuardedAction action, std::vector<qevkit::TeamKeyConfirmation>) {
                                if (action == qevkit::TeamGuardedAction::revokeDevice) revoke(id);
                            });
}

// The same shape as askRevoke, with no subject and no key list: publish runs only when
// publishPresence is what was confirmed.
void TeamDevicesPane::askPublish() {
    if (!actions_.publishPresence) return;
    confirmation_ = askTeamConfirmation(this, qevkit::TeamGuardedAction::publishPresence, std::nullopt, {},
                                        [publish = actions_.publishPresence](qevkit::TeamGuardedAction action,
                                                                             std::vector<qevkit::TeamKeyConfirmation>) {
                                            if (action == qevkit::TeamGuardedAction::publishPresence) publish();
                                        });
}

// Candidates come from board_ and the clock's time at the moment of asking, so they follow the
// latest setBoard.
void TeamDevicesPane::askKeyShare() {
    if (!actions_.shareKey) return;
    confirmation_ = askTeamKeyShare(this, board_, teamLensNowMs(*clock_), actions_.shareKey);
}

}  // namespace vantorel
