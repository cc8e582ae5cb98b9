/*
 * A Qt widget that draws the organisation lens from a TeamOrgFace and forwards user intent through
 * TeamOrgActions. The pane keeps its own copy of the board plus a TeamOrgLocal. setBoard
 * recomputes the face and rebuilds every card only when the face changed. Local edits go through
 * refreshControls instead, which recomputes the face and patches a few live controls in place. The
 * control pointers point into the current cards widget and are nulled at each rebuild, so any code
 * touching them checks them first. Creating a sibling group goes through a confirmation dialog and
 * then the createSiblingGroup action, whose completion clears the typed name.
 */
#include "vantorel/screens/team/org/team_org_pane.h"

#include <QClipboard>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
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
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"
#include "vantorel/screens/team/kit/team_guarded_confirmation.h"
#include "vantorel/screens/team/kit/team_lens_column.h"
#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// A one-pixel panel in the border colour, used as a horizontal rule between the sections of a
// card.
QWidget* orgDivider() {
    auto* line = new TeamPanel({Theme::vantorBorder, std::nullopt, 0, false, 0.4});
    line->setFixedHeight(1);
    return line;
}

// A card of the lens: a leading column `spacing` apart inside a kit card.
QVBoxLayout* orgCardColumn(QWidget*& content, int spacing) {
    // The new widget is handed back through `content`, and the column is installed as its layout.
    // Each card builder passes `content` to teamLensCard once it has filled the column.
    content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QWidget* orgHashChipView(const TeamHashChip& chip, const std::string& name) {
    // The capsule takes the chip's own colour, so drift, signal and muted chips differ in both
    // fill and text. The fixed size policy keeps each chip at its text's width, so the row's
    // stretch absorbs the spare space.
    auto* capsule = new TeamPanel({chip.color, std::nullopt, 8, false, 0.12});
    capsule->setObjectName(qevkitui::qtext(name));
    auto* inside = new QHBoxLayout(capsule);
    inside->setContentsMargins(6, 1, 6, 1);
    inside->addWidget(teamText(chip.text, Theme::monoSmall, chip.color, "team-org-hash-text", 1));
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return capsule;
}

QWidget* orgTeamRowView(const TeamOrgTeamRow& row) {
    auto* view = new QWidget;
    // The object name is built from the team's short id, so each row can be found by team.
    view->setObjectName(qevkitui::qtext("team-org-team-" + teamShortId(row.id)));
    view->setAccessibleName(qevkitui::qtext(row.accessibleLabel));
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The current team gets a filled ring in the signal colour, and every other team gets a plain
    // muted circle.
    auto* icon = new qevkitui::SymbolView(row.current ? "largecircle.fill.circle" : "circle",
                                          row.current ? Theme::signal : Theme::vantorMuted, 10);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addWidget(teamText(row.name, qevkitui::kitFont(12, qevkit::FontWeight::medium), Theme::vantorInk,
                             "team-org-team-name", 1));
    line->addWidget(teamText(row.idShort, Theme::monoSmall, Theme::vantorMuted, "", 1));
    line->addStretch(1);
    line->addWidget(orgHashChipView(row.enterprise, "team-org-chip-e"), 0, Qt::AlignVCenter);
    line->addWidget(orgHashChipView(row.group, "team-org-chip-g"), 0, Qt::AlignVCenter);
    return view;
}

QWidget* orgControlChipView(const TeamControlChip& chip) {
    // Unreported and false values are treated alike: both are muted and dimmed. Only a reported
    // true is drawn in the signal colour at full opacity.
    const bool available = chip.value.value_or(false);
    auto* badge = new qevkitui::Badge(qevkitui::qtext(chip.label), available ? Theme::signal : Theme::vantorMuted);
    badge->setObjectName(qevkitui::qtext("team-control-" + chip.label));
    badge->setAccessibleName(qevkitui::qtext(chip.accessibleLabel));
    if (!available) {
        // The opacity effect is parented to the badge, so Qt destroys it together with the badge.
        auto* dim = new QGraphicsOpacityEffect(badge);
        dim->setOpacity(0.55);
        badge->setGraphicsEffect(dim);
    }
    return badge;
}

QWidget* orgChipFlow(const std::vector<TeamControlChip>& chips) {
    auto* flow = new QWidget;
    flow->setObjectName("team-control-chips");
    auto* lines = new QVBoxLayout(flow);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // Each line of up to three chips becomes its own row ending in a stretch, so a short last line
    // stays left-aligned instead of spreading out.
    for (const auto& chipLine : teamChipLines(chips)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        for (const auto& chip : chipLine) row->addWidget(orgControlChipView(chip), 0, Qt::AlignVCenter);
        row->addStretch(1);
        lines->addLayout(row);
    }
    return flow;
}

// A selectable code on one line, cut in the middle when it does not fit.
QWidget* orgCodeText(const std::string& code, const char* name) {
    auto* text = new qevkitui::MiddleCutText(qevkitui::qtext(code), qevkitui::kitFont(Theme::mono), Theme::vantorInk);
    text->setObjectName(name);
    // Mouse selection lets the user copy the code by hand as well as through the copy button.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return text;
}

void orgCopyToClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(qevkitui::qtext(text));
}

void orgRelabel(qevkitui::VantorButton* button, const std::string& title, qevkit::VantorIcon icon) {
    const QString text = qevkitui::qtext(title);
    // Swaps in a new label and sets the accessible text to the same title, so assistive technology
    // follows the visible change without the button being rebuilt.
    button->setContent(new qevkitui::VantorLabel(text, icon, qevkit::IconHue::magenta));
    button->setAccessibleText(text);
}

}  // namespace

TeamOrgPane::TeamOrgPane(const qevkit::TeamBoardState& board, TeamOrgActions actions, QWidget* parent)
    : QWidget(parent), board_(board), actions_(std::move(actions)), face_(teamOrgFace(board_, local_)) {
    setObjectName("team-org");
    // The lens column is created once here. rebuild only swaps the cards widget placed at its top.
    column_ = teamLensColumn(this, "team-org-scroll");
    rebuild();
}

void TeamOrgPane::setBoard(const qevkit::TeamBoardState& board) {
    // There are two early exits: a board equal to the held one, and a changed board that leaves
    // the face equal. Both skip the rebuild, so focus and the live widgets stay untouched.
    if (board == board_) return;
    board_ = board;
    TeamOrgFace face = teamOrgFace(board_, local_);
    if (face == face_) return;
    face_ = std::move(face);
    // A rebuild while the group name is being typed keeps the typing going.
    const bool typing = siblingName_ && siblingName_->hasFocus();
    // The cursor is read before rebuild destroys the old line edit. Afterwards, siblingName_
    // points to the new edit, or is null when the new face has no sibling card, for example after
    // the role stops being owner. That is why it is checked again.
    const int cursor = typing ? siblingName_->cursorPosition() : 0;
    rebuild();
    if (typing && siblingName_) {
        siblingName_->setFocus();
        siblingName_->setCursorPosition(cursor);
    }
}

void TeamOrgPane::rebuild() {
    // The old cards widget is retired first and every control pointer is nulled, because those
    // controls belong to it. Whichever card builders run below set their pointers again.
    retireTeamWidget(cards_);
    mint_ = copyInvite_ = create_ = nullptr;
    siblingName_ = nullptr;
    role_ = nullptr;
    uses_ = nullptr;
    cards_ = new QWidget;
    auto* cards = new QVBoxLayout(cards_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    if (face_.gateNote) {
        auto* gate = new qevkitui::StatusNote("lock", qevkitui::qtext(*face_.gateNote), Theme::vantorMuted);
        gate->setObjectName("team-org-gate");
        cards->addWidget(gate);
    }
    if (face_.orgError) {
        auto* error = new qevkitui::StatusNote("exclamationmark.triangle", qevkitui::qtext(*face_.orgError),
                                               Theme::beacon, qevkitui::qtext(face_.tryAgain), [this] {
                                                   // Retry is forwarded only when that action is set,
                                                   // so with an unset action the button does nothing.
                                                   if (actions_.retryOrg) actions_.retryOrg();
                                               });
        error->setObjectName("team-org-error");
        cards->addWidget(error);
    }
    if (face_.org) cards->addWidget(orgCard());
    if (face_.enterprise) cards->addWidget(enterpriseCard());
    if (face_.invite) cards->addWidget(inviteCard());
    if (face_.sibling) cards->addWidget(siblingCard());
    // The console card is added for every face, always after whichever optional cards are present.
    cards->addWidget(consoleCard());
    column_->insertWidget(0, cards_);
}

QWidget* TeamOrgPane::orgCard() {
    const TeamOrgCard& card = *face_.org;
    QWidget* content = nullptr;
    QVBoxLayout* column = orgCardColumn(content, 12);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(card.overline)));
    // The three branches are exclusive: an organisation, the loading note, or the empty text. This
    // matches orgCardOf, which fills only one of those groups.
    if (card.orgName) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(teamText(*card.orgName, Theme::title, Theme::vantorInk, "team-org-name", 1));
        if (card.statusLabel) {
            auto* badge = new qevkitui::Badge(qevkitui::qtext(*card.statusLabel), card.statusColor);
            badge->setObjectName("team-org-bylaw-status");
            head->addWidget(badge, 0, Qt::AlignVCenter);
        }
        head->addStretch(1);
        column->addLayout(head);
        if (card.statusHelp)
            column->addWidget(
                teamText(*card.statusHelp, qevkitui::kitFont(11), Theme::vantorMuted, "team-org-bylaw-help"));
        column->addWidget(orgDivider());
        for (const TeamOrgTeamRow& row : card.teams) column->addWidget(orgTeamRowView(row));
        if (card.notEnrolledNote)
            column->addWidget(
                teamText(*card.notEnrolledNote, Theme::monoSmall, Theme::vantorMuted, "team-org-not-enrolled"));
    } else if (card.loadingNote) {
        column->addWidget(
            new qevkitui::StatusNote("hourglass", qevkitui::qtext(*card.loadingNote), Theme::vantorMuted));
    } else {
        column->addWidget(teamText(card.emptyText, qevkitui::kitFont(11.5), Theme::vantorMuted, "team-org-empty"));
    }
    return teamLensCard(content, "team-org-card");
}

QWidget* TeamOrgPane::enterpriseCard() {
    const TeamEnterpriseCard& card = *face_.enterprise;
    QWidget* content = nullptr;
    QVBoxLayout* column = orgCardColumn(content, 12);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(card.overline)));
    if (card.hasStatus) {
        auto* badges = new QHBoxLayout;
        badges->setSpacing(8);
        auto* posture = new qevkitui::Badge(qevkitui::qtext(card.posture), Theme::signal);
        posture->setObjectName("team-enterprise-posture");
        badges->addWidget(posture);
        badges->addWidget(new qevkitui::Badge(qevkitui::qtext(card.storageBadge), Theme::vantorMuted));
        // The append-only badge appears only when the storage reports append-only records.
        if (card.appendOnly) {
            auto* appendOnly = new qevkitui::Badge("append-only", Theme::vantorMuted);
            appendOnly->setObjectName("team-enterprise-append-only");
            badges->addWidget(appendOnly);
        }
        badges->addStretch(1);
        column->addLayout(badges);
        // The content line turns beacon when the server reports that it can decrypt stored
        // content, and is muted otherwise.
        column->addWidget(teamText(card.contentLine, qevkitui::kitFont(11),
                                   card.contentWarns ? Theme::beacon : Theme::vantorMuted, "team-enterprise-content"));
        column->addWidget(orgDivider());
        column->addWidget(orgChipFlow(card.chips));
        column->addWidget(teamText(card.footer, Theme::monoSmall, Theme::vantorMuted));
    } else if (card.loadingNote) {
        column->addWidget(
            new qevkitui::StatusNote("hourglass", qevkitui::qtext(*card.loadingNote), Theme::vantorMuted));
    } else {
        column->addWidget(
            teamText(card.emptyText, qevkitui::kitFont(11.5), Theme::vantorMuted, "team-enterprise-empty"));
    }
    return teamLensCard(content, "team-enterprise-card");
}

QWidget* TeamOrgPane::inviteCard() {
    const TeamInviteCard& card = *face_.invite;
    QWidget* content = nullptr;
    QVBoxLayout* column = orgCardColumn(content, 12);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(card.overline)));
    column->addWidget(teamText(card.explainer, qevkitui::kitFont(11), Theme::vantorMuted));

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    role_ = new QComboBox;
    role_->setObjectName("team-invite-role");
    role_->setAccessibleName(qevkitui::qtext(card.roleAccessible));
    role_->setFixedWidth(120);
    for (const TeamInviteRoleChoice& choice : card.roles)
        role_->addItem(qevkitui::qtext(choice.title), qevkitui::qtext(choice.value));
    // findData returns -1 when the stored role is not among the choices. max with 0 then selects
    // the first choice instead of leaving the box empty.
    role_->setCurrentIndex(std::max(0, role_->findData(qevkitui::qtext(local_.inviteRole))));
    // A role change updates only the local state. Nothing in the face depends on the role, so no
    // refresh is needed until minting reads it.
    connect(role_, &QComboBox::currentIndexChanged, this,
            [this] { local_.inviteRole = role_->currentData().toString().toStdString(); });
    controls->addWidget(role_);
    uses_ = new QSpinBox;
    uses_->setObjectName("team-invite-uses");
    // The spin box clamps to the header's range of 1 to 25, which keeps local_.inviteUses within
    // that range when it reaches the mint action.
    uses_->setRange(static_cast<int>(kTeamInviteUsesMin), static_cast<int>(kTeamInviteUsesMax));
    uses_->setSingleStep(1);
    uses_->setFont(qevkitui::kitFont(11));
    uses_->setValue(static_cast<int>(local_.inviteUses));
    uses_->setSuffix(local_.inviteUses == 1 ? " use" : " uses");
    // The spin box survives value changes because no rebuild happens, so refreshControls updates
    // its suffix between "use" and "uses" in place.
    connect(uses_, &QSpinBox::valueChanged, this, [this](int value) {
        local_.inviteUses = value;
        refreshControls();
    });
    controls->addWidget(uses_);
    mint_ =
        teamButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::magenta}, card.mintTitle, qevkit::VantorIcon::add,
                   qevkit::IconHue::magenta, "team-mint-invite", [this] { mintPressed(); });
    // The button is disabled while the board reports an invite being minted. That state arrives
    // through setBoard, which triggers a rebuild.
    mint_->setEnabled(card.mintEnabled);
    controls->addWidget(mint_);
    controls->addStretch(1);
    column->addLayout(controls);

    // The code row exists only once an invite has been minted. Otherwise copyInvite_ stays null,
    // and refreshControls skips it.
    if (card.code) {
        column->addWidget(orgDivider());
        auto* codeRow = new QHBoxLayout;
        codeRow->setSpacing(8);
        codeRow->addWidget(orgCodeText(*card.code, "team-invite-code"), 1);
        copyInvite_ = teamButton(qevkitui::VantorQuietButtonStyle{}, card.copyTitle,
                                 card.copied ? qevkit::VantorIcon::selected : qevkit::VantorIcon::copy,
                                 qevkit::IconHue::magenta, "team-copy-invite", [this] { copyInvitePressed(); });
        codeRow->addWidget(copyInvite_);
        column->addLayout(codeRow);
        column->addWidget(teamText(card.description, Theme::monoSmall, Theme::vantorMuted, "team-invite-description"));
    }
    return teamLensCard(content, "team-invite-card");
}

QWidget* TeamOrgPane::siblingCard() {
    const TeamSiblingCard& card = *face_.sibling;
    QWidget* content = nullptr;
    QVBoxLayout* column = orgCardColumn(content, 12);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(card.overline)));
    column->addWidget(teamText(card.explainer, qevkitui::kitFont(11), Theme::vantorMuted));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    siblingName_ = new QLineEdit;
    siblingName_->setObjectName("team-sibling-name");
    siblingName_->setPlaceholderText(qevkitui::qtext(card.placeholder));
    siblingName_->setAccessibleName(qevkitui::qtext(card.placeholder));
    siblingName_->setMaximumWidth(240);
    // The text is restored from local_, so a rebuild keeps the name typed so far.
    siblingName_->setText(qevkitui::qtext(local_.siblingName));
    // The handler listens to textEdited rather than textChanged. Qt does not emit textEdited for
    // programmatic changes, so setText here and clear() after creation do not feed back into the
    // local state.
    connect(siblingName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        local_.siblingName = text.toStdString();
        // The refresh re-evaluates createEnabled against the trimmed name and enables or disables
        // the button without a rebuild.
        refreshControls();
    });
    row->addWidget(siblingName_, 1);
    create_ = teamButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::magenta}, card.createTitle,
                         qevkit::VantorIcon::add, qevkit::IconHue::magenta, "team-create-sibling",
                         [this] { createPressed(); });
    create_->setEnabled(card.createEnabled);
    row->addWidget(create_);
    row->addStretch(1);
    column->addLayout(row);
    // siblingCardOf sets the heading and the owner invite code together, from the same created
    // group.
    if (card.createdHeading && card.ownerInviteCode) {
        column->addWidget(orgDivider());
        auto* created = new QVBoxLayout;
        created->setSpacing(4);
        created->addWidget(teamText(*card.createdHeading, qevkitui::kitFont(11, qevkit::FontWeight::semibold),
                                    Theme::vantorInk, "team-sibling-created"));
        auto* codeRow = new QHBoxLayout;
        codeRow->setSpacing(8);
        codeRow->addWidget(orgCodeText(*card.ownerInviteCode, "team-sibling-invite-code"), 1);
        // The code is copied into the lambda, because face_, and with it `card`, is replaced on
        // the next refresh while the button lives on.
        const std::string code = *card.ownerInviteCode;
        codeRow->addWidget(teamButton(qevkitui::VantorQuietButtonStyle{}, card.copyTitle, qevkit::VantorIcon::copy,
                                      qevkit::IconHue::magenta, "team-copy-sibling-invite",
                                      [code] { orgCopyToClipboard(code); }));
        created->addLayout(codeRow);
        column->addLayout(created);
    }
    return teamLensCard(content, "team-sibling-card");
}

QWidget* TeamOrgPane::consoleCard() {
    const TeamConsoleCard& card = face_.console;
    QWidget* content = nullptr;
    QVBoxLayout* column = orgCardColumn(content, 8);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::qtext(card.overline)));
    column->addWidget(teamText(card.explainer, qevkitui::kitFont(11), Theme::vantorMuted));
    auto* open = teamButton(qevkitui::VantorQuietButtonStyle{}, card.buttonTitle, qevkit::VantorIcon::open,
                            qevkit::IconHue::magenta, "team-open-console", [this] {
                                // The enabled flag and the action are both checked again at click
                                // time against the current face_, in addition to the button's own
                                // disabled state.
                                if (face_.console.enabled && actions_.openConsole) actions_.openConsole();
                            });
    open->setEnabled(card.enabled);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(open);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    column->addWidget(teamText(card.hint, qevkitui::kitFont(11), Theme::vantorMuted));
    return teamLensCard(content, "team-console-card");
}

void TeamOrgPane::refreshControls() {
    // The previous face is kept so the copied flag can be compared after the recompute.
    const TeamOrgFace before = face_;
    face_ = teamOrgFace(board_, local_);
    // uses_ is null whenever the face has no invite card, for example for a member.
    if (uses_) uses_->setSuffix(local_.inviteUses == 1 ? " use" : " uses");
    // The button is relabelled only when the copied flag flips or the invite card has just
    // appeared. This avoids replacing its content on every keystroke or spin change.
    if (face_.invite && copyInvite_ && (!before.invite || before.invite->copied != face_.invite->copied))
        orgRelabel(copyInvite_, face_.invite->copyTitle,
                   face_.invite->copied ? qevkit::VantorIcon::selected : qevkit::VantorIcon::copy);
    // Only the create button is patched here. The mint button's state depends on the board, so it
    // changes only through setBoard and a rebuild.
    if (face_.sibling && create_) create_->setEnabled(face_.sibling->createEnabled);
}

void TeamOrgPane::mintPressed() {
    // Ignores a click when the current face no longer shows the invite card or no longer allows
    // minting.
    if (!face_.invite || !face_.invite->mintEnabled) return;
    // The copied flag is cleared before the action, so the next code starts with the plain copy
    // title. The new invite itself reaches the pane later, through setBoard.
    local_.copiedInvite = false;
    refreshControls();
    if (actions_.mintInvite) actions_.mintInvite(local_.inviteRole, local_.inviteUses);
}

void TeamOrgPane::copyInvitePressed() {
    // Copies from the board's last invite rather than from the face, and does nothing when the
    // board holds none.
    if (!board_.lastInvite) return;
    orgCopyToClipboard(board_.lastInvite->inviteCode);
    local_.copiedInvite = true;
    refreshControls();
}

void TeamOrgPane::createPressed() {
    if (!face_.sibling || !face_.sibling->createEnabled) return;
    // confirming must be set and refreshed before the dialog opens, because face_.confirmSubject,
    // which the dialog receives, is computed only from that state.
    local_.confirming = qevkit::TeamGuardedAction::createSiblingTeam;
    refreshControls();
    // The QPointer goes null if the pane is destroyed while the dialog is open, so the callback
    // then does nothing.
    QPointer<TeamOrgPane> self(this);
    QDialog* dialog =
        askTeamConfirmation(this, qevkit::TeamGuardedAction::createSiblingTeam, face_.confirmSubject, {},
                            [self](qevkit::TeamGuardedAction action, std::vector<qevkit::TeamKeyConfirmation>) {
                                if (self) self->confirmed(action);
                            });
    // Confirming, cancelling or closing the dialog all end the pending action.
    connect(dialog, &QDialog::finished, this, [this] {
        // This runs after any outcome, so a confirmed creation also leaves the confirming state
        // immediately. The creation's own progress shows through the board's busy state.
        local_.confirming.reset();
        refreshControls();
    });
}

void TeamOrgPane::confirmed(qevkit::TeamGuardedAction action) {
    // Only the sibling-group creation is handled here, and any other guarded action is ignored.
    if (action != qevkit::TeamGuardedAction::createSiblingTeam) return;
    QPointer<TeamOrgPane> self(this);
    // `cleared` may run after the pane is gone, hence the QPointer check. It clears the local name
    // and the edit separately, because clear() does not emit textEdited. The edit pointer itself
    // may be null after a rebuild without a sibling card. The refresh then disables the create
    // button.
    auto cleared = [self] {
        if (!self) return;
        self->local_.siblingName.clear();
        if (self->siblingName_) self->siblingName_->clear();
        self->refreshControls();
    };
    // Without a createSiblingGroup action, the name is cleared at once, as if the creation had
    // finished.
    if (actions_.createSiblingGroup)
        actions_.createSiblingGroup(local_.siblingName, cleared);
    else
        cleared();
}

}  // namespace vantorel
