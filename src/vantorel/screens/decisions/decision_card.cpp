/*
 * Builds two widgets for the decisions screen from a DriftRow. DecisionLedgerCard lays a row out
 * in three columns: date and age; title, provenance, check lines and evidence; and state with at
 * most one action. The columns sit on a DecisionsSurface whose fill and border follow selection
 * and drift group. Its buttons call the Actions callbacks with a copy of the decision, and clicks
 * and context-menu requests leave as signals. DriftInspector stacks the decision's origin, its
 * checks, what the last run found (with locations passed to reveal) and its newest history
 * entries, and paints a one-pixel line down its left edge.
 */
#include "vantorel/screens/decisions/decision_card.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/decisions/views/decisions_views.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/screens/decisions/decisions_widgets.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// The inspector lists at most this many history entries, newest first.
constexpr std::size_t kInspectorHistoryRows = 50;

QVBoxLayout* cardColumn(int spacing) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Holding and drifted get their own colours; every other verdict falls back to the muted ink.
qevkit::ColorToken evidenceColor(qevkit::DriftVerdict verdict) {
    if (verdict == qevkit::DriftVerdict::holding) return Theme::signal;
    if (verdict == qevkit::DriftVerdict::drifted) return Theme::alert;
    return Theme::vantorMuted;
}

}  // namespace

DecisionLedgerCard::DecisionLedgerCard(const qevkit::DriftRow& row, bool selected, Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(qtext("drift-row-" + row.decision.id));
    setAccessibleName(qtext(row.accessibilityLabel()));
    const qevkit::DriftGroup group = row.group();
    const auto face = qevkit::DecisionCardFace::of(row);
    // Selected cards take the signal colour at 0.06 in place of the elevated panel at 1.0;
    // unverified rows also switch the border colour and set the flag beside it.
    auto* surface = new DecisionsSurface(
        {selected ? Theme::signal : Theme::vantorPanelElevated, selected ? 0.06 : 1.0,
         group == qevkit::DriftGroup::unverified ? qevkit::StateColor::unverified : Theme::vantorBorder,
         group == qevkit::DriftGroup::unverified, groupColor(group)},
        this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    auto* columns = new QHBoxLayout(surface);
    columns->setContentsMargins(15, 12, 12, 12);
    columns->setSpacing(16);

    auto* date = cardColumn(4);
    auto* recorded = new qevkitui::SectionOverline(localized("vl.decisions.recordedOverline"));
    date->addWidget(recorded);
    date->addWidget(decisionsText(
        qtext(qevkit::L10nFormat::weekdayDayMonth(row.decision.decidedAt, {}, qevkit::L10nFormat::currentLocale())),
        Theme::monoSmall, Theme::vantorInk, "drift-row-date", 1));
    // The age turns beacon-coloured once the row has been drifting 14 days or more; a missing
    // driftingForDays counts as 0, so 13 days stays muted.
    if (auto age = row.ageText())
        date->addWidget(decisionsText(qtext(*age), Theme::monoSmall,
                                      row.driftingForDays.value_or(0) >= 14 ? Theme::beacon : Theme::vantorMuted,
                                      "drift-row-age", 2));
    date->addStretch(1);
    auto* dateBox = new QWidget;
    // A fixed width keeps the date column the same on every card.
    dateBox->setFixedWidth(120);
    dateBox->setLayout(date);
    columns->addWidget(dateBox);

    auto* main = cardColumn(4);
    main->addWidget(
        decisionsText(qtext(row.decision.title), Theme::bodyDesktop, Theme::vantorInk, "drift-row-title", 3));
    main->addWidget(
        decisionsText(qtext(face.provenance), Theme::monoSmall, Theme::vantorMuted, "drift-row-provenance", 1));
    for (const auto& line : face.checkLines)
        main->addWidget(decisionsText(qtext(line), Theme::body, Theme::vantorMuted, "drift-row-check"));
    if (face.evidence)
        main->addWidget(decisionsText(qtext(*face.evidence), Theme::monoSmall, evidenceColor(row.evaluation.verdict),
                                      "drift-row-evidence", 2));
    if (face.closedLine)
        main->addWidget(
            decisionsText(qtext(*face.closedLine), Theme::monoSmall, Theme::vantorMuted, "drift-row-closed", 2));
    columns->addLayout(main, 1);

    auto* verdict = cardColumn(8);
    auto* state =
        decisionsText(qtext(face.stateLabel), Theme::label,
                      row.decision.status.isActive() ? groupColor(group) : Theme::vantorMuted, "drift-row-state", 1);
    state->setAlignment(Qt::AlignRight);
    verdict->addWidget(state, 0, Qt::AlignRight);
    // The decision is copied once, so the button lambdas hold their own copy and do not depend on
    // row after the constructor returns.
    const qevkit::DecisionRecord decision = row.decision;
    using Action = qevkit::DecisionCardFace::Action;
    // The face picks at most one action: reopen, a close menu offering supersede or defer, or
    // attach. Any other value leaves the state label alone in the column.
    if (face.action == Action::reopen) {
        auto* reopen = decisionsButton(qevkitui::VantorButtonKind::quiet(), localized("vl.decisions.reopen"),
                                       qevkit::VantorIcon::refresh, qevkit::IconHue::sky, "drift-reopen");
        connect(reopen, &QAbstractButton::clicked, this, [actions, decision] { actions.reopen(decision); });
        verdict->addWidget(reopen, 0, Qt::AlignRight);
    } else if (face.action == Action::closeWithReason) {
        auto* close = new QToolButton;
        close->setObjectName("drift-close-with-reason");
        close->setText(localized("vl.decisions.closeWithAReason"));
        close->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(close);
        menu->addAction(localized("vl.decisions.markSuperseded"), this,
                        [actions, decision] { actions.supersede(decision); });
        menu->addAction(localized("vl.decisions.deferEllipsis"), this,
                        [actions, decision] { actions.deferral(decision); });
        close->setMenu(menu);
        verdict->addWidget(close, 0, Qt::AlignRight);
    } else if (face.action == Action::attach) {
        auto* attach =
            decisionsButton(qevkitui::VantorButtonKind::tinted(qevkit::IconHue::sky),
                            localized(face.hasChecks ? "vl.decisions.fixTheCheck" : "vl.decisions.attachACheck"),
                            qevkit::VantorIcon::add, qevkit::IconHue::sky, "drift-attach-check");
        connect(attach, &QAbstractButton::clicked, this, [actions, decision] { actions.attach(decision); });
        verdict->addWidget(attach, 0, Qt::AlignRight);
    }
    verdict->addStretch(1);
    columns->addLayout(verdict);
}

void DecisionLedgerCard::mouseReleaseEvent(QMouseEvent* event) {
    // Any button's release, after the default handling, emits clicked.
    QWidget::mouseReleaseEvent(event);
    emit clicked();
}

// Only the global position is passed on, so the receiver can place its menu there.
void DecisionLedgerCard::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuAsked(event->globalPos()); }

DriftInspector::DriftInspector(const qevkit::DriftRow& row, std::function<void(const std::string&)> reveal,
                               qevkit::TimePoint now, QWidget* parent)
    : QWidget(parent) {
    setObjectName("drift-inspector");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);
    // Each call appends an overline and a new stack to column, so sections appear in the order
    // they are made.
    auto section = [&](const char* key) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(6);
        stack->addWidget(new qevkitui::SectionOverline(localized(key)));
        column->addLayout(stack);
        return stack;
    };
    const auto& evaluation = row.evaluation;
    const auto& decision = row.decision;

    auto* first = section("vl.decisions.theDecision");
    std::string origin = qevkit::decisionRepoName(decision.repoRoot);
    // The first 8 characters of the commit sha follow the repository name when a commit is
    // recorded.
    if (decision.commitSha) origin += "  \u00B7 " + decision.commitSha->substr(0, 8);
    first->addWidget(decisionsText(qtext(origin), Theme::monoSmall, Theme::vantorMuted, "drift-inspector-origin", 1));
    first->addWidget(decisionsText(qtext(qevkit::meaning(evaluation.verdict)), Theme::body, Theme::vantorMuted,
                                   "drift-inspector-meaning"));

    // Check and summary lines use this size-11.5 body style.
    const qevkit::FontStyle inspectorBody{11.5};
    auto* checks = section("vl.decisions.theCheck");
    if (decision.checks.empty()) {
        checks->addWidget(decisionsText(localized("vl.decisions.noMechanicalCheckIsAttached2"), inspectorBody,
                                        Theme::vantorMuted, "drift-inspector-no-check"));
    } else {
        for (const auto& check : decision.checks) {
            auto* line = decisionsText(qtext("\u2022 " + check.restatement()), inspectorBody, Theme::vantorInk,
                                       "drift-inspector-check");
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            checks->addWidget(line);
        }
        // The any-check note appears only when there are two or more checks.
        if (decision.checks.size() >= 2)
            checks->addWidget(decisionsText(localized("vl.decisions.thisDecisionDriftsIfAny"), Theme::monoSmall,
                                            qevkit::SystemColor::tertiaryLabel, "drift-inspector-any"));
    }

    auto* found = section("vl.decisions.whatTheLastRunFound");
    const std::string summary =
        evaluation.checkKind ? qevkit::label(*evaluation.checkKind) + ": " + evaluation.summary : evaluation.summary;
    auto* summaryLine = decisionsText(qtext(summary), inspectorBody, Theme::vantorInk, "drift-inspector-summary");
    summaryLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    found->addWidget(summaryLine);
    for (const auto& location : evaluation.locations) {
        auto* button = new QPushButton(qtext(location));
        button->setObjectName("drift-inspector-location");
        button->setFlat(true);
        button->setFont(qevkitui::kitFont(Theme::monoSmall));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(Theme::signal));
        button->setPalette(palette);
        button->setCursor(Qt::PointingHandCursor);
        // Each location button hands its own location string to reveal.
        connect(button, &QPushButton::clicked, this, [reveal, location] { reveal(location); });
        found->addWidget(button, 0, Qt::AlignLeft);
    }
    if (evaluation.headSha)
        found->addWidget(decisionsText(localized("vl.decisions.readAt", {{"arg1", evaluation.headSha->substr(0, 8)}}),
                                       Theme::monoSmall, qevkit::SystemColor::tertiaryLabel,
                                       "drift-inspector-read-at"));

    auto* history = section("vl.decisions.history");
    // With an empty history the placeholder shows and the loop below runs zero times.
    if (decision.history.empty())
        history->addWidget(decisionsText(localized("vl.decisions.nothingHasChangedSinceThis"), Theme::monoSmall,
                                         qevkit::SystemColor::tertiaryLabel, "drift-inspector-no-history"));
    const std::size_t shown = std::min(decision.history.size(), kInspectorHistoryRows);
    for (std::size_t i = 0; i < shown; ++i) {
        // Walks backward from the last entry: with 120 entries, i=0 shows entry 119 and i=49 shows
        // entry 70, where the loop stops.
        const auto& entry = decision.history[decision.history.size() - 1 - i];
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* age = decisionsText(qtext(Theme::relative(entry.at, now)), Theme::monoSmall,
                                  qevkit::SystemColor::tertiaryLabel, "drift-inspector-history-age", 1);
        // A fixed age width of 36 keeps the notes lined up.
        age->setFixedWidth(36);
        line->addWidget(age, 0, Qt::AlignTop);
        line->addWidget(
            decisionsText(qtext(entry.note), Theme::monoSmall, Theme::vantorMuted, "drift-inspector-history"), 1);
        history->addLayout(line);
    }
}

void DriftInspector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Paints only a one-pixel, border-coloured column down the full height of the left edge.
    p.fillRect(QRect(0, 0, 1, height()), qevkitui::tokenColor(Theme::vantorBorder));
}

}  // namespace vantorel
