/*
 * Builds the Accounts & Spend widgets from precomputed faces. The meter paints a rounded track and
 * a filled share. A provider card stacks its title row, a note on why it could not be read or that
 * it is empty, one labelled row with a meter per window, and its pace notes. The legend lists each
 * absence chip with its help. Helper columns carry one accessible name so each row or entry is
 * read out as a single element. Only TeamSpendReading holds live state: it recomputes its reading
 * on each model signal and pushes it to the row only when it differs.
 */
#include "vantorel/screens/team/accounts/team_spend_cards.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_widgets.h"
#include "vantorel/services/spend/accounts_spend_model.h"

namespace vantorel {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::qtext;

namespace {

// A column read out as one element: `spoken` names all it shows.
QVBoxLayout* spendSpokenColumn(QWidget* holder, const char* name, const std::string& spoken) {
    // The spoken name joins parts with a comma; for example, a label "Weekly" with words "40%
    // used" is read as "Weekly, 40% used".
    holder->setObjectName(name);
    holder->setAccessibleName(qtext(spoken));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    return column;
}

QWidget* spendWindowRow(const TeamProviderFace::Window& window) {
    auto* row = new QWidget;
    QVBoxLayout* column = spendSpokenColumn(row, "team-provider-window", window.label + ", " + window.words);
    auto* words = new QHBoxLayout;
    words->setSpacing(8);
    auto* label =
        teamText(window.label, qevkitui::kitFont(Theme::body), Theme::vantorInk, "team-provider-window-label");
    // A fixed label width lines the words of successive window rows up in one column.
    label->setFixedWidth(150);
    words->addWidget(label, 0, Qt::AlignTop);
    words->addWidget(
        teamText(window.words, qevkitui::kitFont(Theme::body), Theme::vantorMuted, "team-provider-window-words"), 1,
        Qt::AlignTop);
    column->addLayout(words);
    auto* meter = new TeamUsageMeter(window.usedFraction, window.tone);
    meter->setObjectName("team-provider-meter");
    column->addWidget(meter);
    return row;
}

}  // namespace

TeamUsageMeter::TeamUsageMeter(double usedFraction, TeamReadingTone tone, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(usedFraction, 0.0, 1.0)), tone_(tone) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TeamUsageMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect());
    // A radius of half the height gives the 4-point bar fully rounded ends, with radius 2.
    const double radius = track.height() / 2;
    painter.setBrush(qevkitui::tokenColor(Theme::vantorBorder));
    painter.drawRoundedRect(track, radius, radius);
    // A zero share draws only the track, which avoids a zero-width rounded rectangle.
    if (fraction_ <= 0) return;
    QRectF used = track;
    // The fill's width scales the track's width; for example, a 200-wide track at 0.25 fills 50.
    used.setWidth(track.width() * fraction_);
    // In right-to-left layouts the fill is moved to the right edge, so it still grows from the
    // leading edge.
    if (layoutDirection() == Qt::RightToLeft) used.moveRight(track.right());
    painter.setBrush(qevkitui::tokenColor(meterColor(tone_)));
    painter.drawRoundedRect(used, radius, radius);
}

TeamProviderCard::TeamProviderCard(const TeamProviderFace& face, QWidget* parent)
    : TeamPanel({Theme::vantorPanelElevated, face.unreadable ? StateColor::attention : Theme::vantorBorder, 6},
                parent) {
    setObjectName("team-provider-card");
    setAccessibleName(qtext(face.name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(teamText(face.name, qevkitui::kitFont(Theme::label), Theme::vantorInk, "team-provider-name", 1));
    if (face.loginMethod) {
        auto* badge = new qevkitui::Badge(qtext(*face.loginMethod), Theme::vantorMuted);
        badge->setObjectName("team-provider-login");
        title->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // The stretch pushes the account, when there is one, to the far end of the title row, away
    // from the name and badge.
    title->addStretch(1);
    if (face.account) {
        auto* account = teamText(*face.account, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted,
                                 "team-provider-account", 1);
        // Making the account selectable lets the user copy it.
        account->setTextInteractionFlags(Qt::TextSelectableByMouse);
        title->addWidget(account);
    }
    column->addLayout(title);

    // The unreadable reason wins over the empty note, so at most one of the two shows; window rows
    // and pace notes follow either way.
    if (face.unreadable)
        column->addWidget(teamText(*face.unreadable, qevkitui::kitFont(Theme::body), StateColor::attention,
                                   "team-provider-unreadable"));
    else if (face.emptyNote)
        column->addWidget(
            teamText(*face.emptyNote, qevkitui::kitFont(Theme::body), Theme::vantorMuted, "team-provider-empty"));
    for (const TeamProviderFace::Window& window : face.windows) column->addWidget(spendWindowRow(window));
    for (const std::string& pace : face.paces)
        column->addWidget(
            teamText(pace, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "team-provider-pace"));
}

TeamAbsenceLegend::TeamAbsenceLegend(const std::string& title, const std::vector<qevkit::SpendGlanceChip>& chips,
                                     QWidget* parent)
    : TeamPanel({Theme::vantorPanelElevated, Theme::vantorBorder, 10}, parent) {
    setObjectName("team-accounts-spend-absences");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(teamText(title, qevkitui::kitFont(Theme::overline), Theme::vantorMuted, "team-absences-title"));
    for (const qevkit::SpendGlanceChip& chip : chips) {
        auto* entry = new QWidget;
        // Each chip becomes one entry read out as "text, help".
        QVBoxLayout* words = spendSpokenColumn(entry, "team-absence", chip.text + ", " + chip.help);
        words->addWidget(
            teamText(chip.text, qevkitui::kitFont(Theme::mono), StateColor::unverified, "team-absence-chip"));
        words->addWidget(teamText(chip.help, qevkitui::kitFont(Theme::body), Theme::vantorMuted, "team-absence-help"));
        column->addWidget(entry);
    }
    // The stretch keeps the entries at the top when the legend is taller than its content.
    column->addStretch(1);
}

TeamSpendReading::TeamSpendReading(AccountsSpendModel& model, std::shared_ptr<const qevkit::Clock> clock,
                                   QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(clock ? std::move(clock) : std::make_shared<qevkit::SystemClock>()),
      row_(new TeamReadingRow(
          TeamRecordFace::spendReading(model.snapshot(), model.fetchedAt(), model.loading(), clock_->now()))) {
    setObjectName("team-accounts-spend-state");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row_);
    connect(&model_, &AccountsSpendModel::snapshotChanged, this, &TeamSpendReading::refresh);
    connect(&model_, &AccountsSpendModel::loadingChanged, this, &TeamSpendReading::refresh);
    connect(&model_, &AccountsSpendModel::timelineTick, this, &TeamSpendReading::refresh);
}

void TeamSpendReading::refresh() {
    TeamReading next =
        TeamRecordFace::spendReading(model_.snapshot(), model_.fetchedAt(), model_.loading(), clock_->now());
    // The row is updated only when the reading differs, so a tick that changes no wording leaves
    // it untouched.
    if (next != row_->reading()) row_->setReading(std::move(next));
}

}  // namespace vantorel
