/*
 * Builds the Accounts & Spend lens from a face computed off the spend model: a head with the state
 * line and primary action sits above a scrolling column whose body holds the provider cards, an
 * optional link to the tool's page, the absence legend and the custody line. Every model signal
 * goes to refresh, which always updates the head but rebuilds the body only when a body field of
 * the face differs from the last one drawn. Non-spontaneous show and hide events start and stop
 * the model's timeline. runsTimeline_ records whether this pane still owes a stop, so the
 * destructor and hideEvent stop only what showEvent started.
 */
#include "vantorel/screens/team/accounts/team_accounts_spend_pane.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/accounts/team_spend_cards.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_widgets.h"
#include "vantorel/services/spend/accounts_spend_model.h"

namespace vantorel {

using qevkit::Theme;

TeamAccountsSpendPane::TeamAccountsSpendPane(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    // The clock must be filled in before the face is computed just below, because that calls now()
    // on it.
    if (!parts_.clock) parts_.clock = std::make_shared<qevkit::SystemClock>();
    setObjectName("team-accounts-spend");
    AccountsSpendModel& model = parts_.model;
    // face_ and offersInstall_ are set before the head and body are built, since both read them;
    // refresh later compares against these values.
    face_ = teamSpendLensFace(model.snapshot(), model.fetchedAt(), model.loading(), parts_.clock->now());
    offersInstall_ = teamSpendOffersInstall(model.snapshot());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The label is given only here; refresh afterwards updates only the line and the primary
    // action.
    head_ = new TeamLedgerHead(face_.stateLineLabel, face_.stateLine, face_.primary, model.loading(), parts_.perform);
    outer->addWidget(head_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("team-accounts-spend-scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inner = new QWidget;
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(28, 0, 28, 20);
    column_->setSpacing(0);
    // The stretch goes in first and rebuildBody inserts each body at index 0, so the body always
    // sits above the stretch and stays pinned to the top of the scroll.
    column_->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    rebuildBody();

    // All three signals land in refresh, which sorts out what to redraw, so a timeline tick costs
    // a full face computation but usually only a head update.
    connect(&model, &AccountsSpendModel::snapshotChanged, this, &TeamAccountsSpendPane::refresh);
    connect(&model, &AccountsSpendModel::loadingChanged, this, &TeamAccountsSpendPane::refresh);
    connect(&model, &AccountsSpendModel::timelineTick, this, &TeamAccountsSpendPane::refresh);
}

TeamAccountsSpendPane::~TeamAccountsSpendPane() {
    // Only a timeline this pane started and has not yet stopped in hideEvent is stopped here.
    if (runsTimeline_) parts_.model.stopTimeline();
}

void TeamAccountsSpendPane::refresh() {
    AccountsSpendModel& model = parts_.model;
    TeamSpendLensFace face =
        teamSpendLensFace(model.snapshot(), model.fetchedAt(), model.loading(), parts_.clock->now());
    const bool offers = teamSpendOffersInstall(model.snapshot());
    head_->setLine(face.stateLine);
    head_->setPrimary(face.primary, model.loading());
    // The state line and primary action are left out because the head already took them; any
    // difference in the compared fields, including one that comes from `now` alone, rebuilds the
    // whole body.
    const bool bodyChanged = face.providers != face_.providers || face.absences != face_.absences ||
                             face.absencesTitle != face_.absencesTitle || face.custody != face_.custody ||
                             offers != offersInstall_;
    // The new face is moved in only after the comparison, which needs the old face_.
    face_ = std::move(face);
    offersInstall_ = offers;
    if (bodyChanged) rebuildBody();
}

void TeamAccountsSpendPane::rebuildBody() {
    // The previous body is handed to retireTeamWidget before a new one replaces it; on the first
    // call body_ is still null.
    retireTeamWidget(body_);
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* providers = new QVBoxLayout;
    providers->setSpacing(12);
    for (const TeamProviderFace& provider : face_.providers) providers->addWidget(new TeamProviderCard(provider));
    // The link needs both a snapshot of kind notInstalled and a configured page; either missing
    // means no link.
    if (offersInstall_ && parts_.toolPage) {
        // The page is copied so the button's callback owns its own string rather than reaching
        // back into parts_.
        const std::string page = *parts_.toolPage;
        auto* link = teamButton(qevkitui::VantorQuietButtonStyle{}, qevkit::L10n::shared().t("vl.team.getCodexbar"),
                                qevkit::VantorIcon::open, qevkit::IconHue::sky, "team-get-codexbar",
                                [open = parts_.openPage, page] {
                                    // An unset openPage makes the click do nothing.
                                    if (open) open(page);
                                });
        link->setToolTip(qevkitui::qtext(page));
        providers->addWidget(link, 0, Qt::AlignLeft);
    }
    providers->addStretch(1);
    row->addLayout(providers, 1);
    auto* legend = new TeamAbsenceLegend(face_.absencesTitle, face_.absences);
    // The legend is held between 260 and 360 wide while the provider column takes all the
    // remaining width through its stretch of 1.
    legend->setMinimumWidth(260);
    legend->setMaximumWidth(360);
    row->addWidget(legend, 0, Qt::AlignTop);
    column->addLayout(row);

    column->addWidget(teamText(face_.custody, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted,
                               "team-accounts-spend-custody"));
    column_->insertWidget(0, body_);
}

// Each time the lens comes on screen it reads the tool if the reading is
// missing or old, and the timeline rewords ages while it stays.
void TeamAccountsSpendPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events from the window system, such as a window being restored, are ignored; only the
    // application's own showing of the lens loads data and starts the timeline.
    if (event->spontaneous()) return;
    parts_.model.loadIfStale();
    parts_.model.startTimeline();
    runsTimeline_ = true;
    // Refreshing here redraws at the current time right away instead of waiting for a model signal
    // or the first tick.
    refresh();
}

void TeamAccountsSpendPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide, such as minimising, keeps the timeline running, and a hide with no prior
    // start does nothing.
    if (event->spontaneous() || !runsTimeline_) return;
    parts_.model.stopTimeline();
    runsTimeline_ = false;
}

}  // namespace vantorel
