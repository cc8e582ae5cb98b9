/*
 * Hosts the Decisions screen: a header rebuilt from state above a stacked body with three lenses,
 * the drift board, the journey and the evidence split. refreshHeader runs at construction and
 * whenever the decisions state or the chosen pane changes. Each run replaces the whole header
 * content, builds the lens menu, adds the reading banner on the drift lens and switches the stack
 * page. Choosing a lens writes the pane to navigation state, which signals back into
 * refreshHeader. Showing the view loads decisions, and makeDecisionsDestination wires copy to the
 * clipboard and reveal to the file manager.
 */
#include "vantorel/screens/decisions/decisions_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/decisions/views/decisions_views.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/decisions/decisions_widgets.h"
#include "vantorel/screens/history/kestrune_journey_view.h"
#include "vantorel/screens/history/kestrune_split_view.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// This sets the order of the lens menu; the stack pages follow the same order.
constexpr DecisionsPane kDecisionsLenses[] = {DecisionsPane::drift, DecisionsPane::journey, DecisionsPane::evidence};

const char* lensTitleKey(DecisionsPane pane) {
    switch (pane) {
        case DecisionsPane::drift: return "vl.app.drift";
        case DecisionsPane::journey: return "vl.app.journey";
        case DecisionsPane::evidence: return "vl.app.evidence";
    }
    // Reached only for a pane value outside the three cases.
    return "vl.app.drift";
}

// Drifted maps to blocked, holding to observed, and every other tone to unverified.
qevkit::ColorToken readingColor(qevkit::DecisionsReading::Tone tone) {
    switch (tone) {
        case qevkit::DecisionsReading::Tone::drifted: return qevkit::StateColor::blocked;
        case qevkit::DecisionsReading::Tone::holding: return qevkit::StateColor::observed;
        default: return qevkit::StateColor::unverified;
    }
}

QWidget* readingBanner(const qevkit::DecisionsReading& reading) {
    auto* banner = new DecisionsSurface({Theme::vantorPanel, 1, std::nullopt, false, readingColor(reading.tone)});
    banner->setObjectName("decisions-reading");
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    auto* overline = decisionsText(qtext(reading.overline).toUpper(), Theme::overline, readingColor(reading.tone),
                                   "decisions-reading-overline", 1);
    overline->setTracking(0.6);
    words->addWidget(overline);
    words->addWidget(
        decisionsText(qtext(reading.sentence), Theme::bodyDesktop, Theme::vantorInk, "decisions-reading-sentence"));
    row->addLayout(words, 1);
    row->addWidget(decisionsText(qtext(reading.asOf(qevkit::L10nFormat::systemTimeZone())), Theme::monoSmall,
                                 Theme::vantorMuted, "decisions-reading-as-of", 1));
    // A screen reader hears the overline and the sentence as one name.
    banner->setAccessibleName(qtext(reading.overline + ", " + reading.sentence));
    return banner;
}

}  // namespace

DecisionsView::DecisionsView(AppState& state, DriftBoardView::Platform platform, HistoryPlatform history,
                             QWidget* parent)
    : QWidget(parent), state_(state), history_(std::move(history)) {
    // Any copy or reveal the history platform lacks is borrowed from the board's platform; this
    // has to happen before the platform is moved into the board below.
    if (!history_.copy) history_.copy = platform.copy;
    if (!history_.reveal) history_.reveal = platform.reveal;
    if (!history_.chooseSavePath) history_.chooseSavePath = desktopHistoryPlatform().chooseSavePath;
    setObjectName("decisions-root");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new DecisionsSurface({Theme::vantorPanelElevated});
    header_->setObjectName("decisions-header");
    headerColumn_ = new QVBoxLayout(header_);
    headerColumn_->setContentsMargins(28, 20, 28, 16);
    headerColumn_->setSpacing(12);
    column->addWidget(header_);
    body_ = new QStackedWidget;
    board_ = new DriftBoardView(state, std::move(platform));
    // The order of insertion sets the page indices refreshHeader relies on: 0 board, 1 journey, 2
    // evidence.
    body_->addWidget(board_);
    journey_ = new KestruneJourneyView(state_, history_);
    body_->addWidget(journey_);
    evidence_ = new KestruneSplitView(state_, history_);
    body_->addWidget(evidence_);
    column->addWidget(body_, 1);
    connect(&state_.decisions(), &DecisionsState::changed, this, &DecisionsView::refreshHeader);
    connect(&state_.navigation(), &NavigationState::decisionsPaneChanged, this, &DecisionsView::refreshHeader);
    // The first build runs before any signal has fired.
    refreshHeader();
}

void DecisionsView::refreshHeader() {
    // The old header leaves the tree at once (a lens chosen from its own
    // menu is still being delivered, so it is deleted later).
    if (headerContent_) {
        headerContent_->hide();
        headerContent_->setParent(nullptr);
        headerContent_->deleteLater();
    }
    // A fresh content widget is built on every refresh, so headerColumn_ only holds the current
    // one.
    headerContent_ = new QWidget;
    auto* headerColumn = new QVBoxLayout(headerContent_);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(12);
    headerColumn_->addWidget(headerContent_);
    const DecisionsPane pane = state_.navigation().decisionsPane();
    const auto& decisions = state_.decisions();
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        decisionsText(localized("vl.decisions.decisions"), Theme::display, Theme::vantorInk, "decisions-title", 1));
    titles->addWidget(decisionsText(localized("vl.route.decisionsSubtitle"), Theme::bodyDesktop, Theme::vantorMuted,
                                    "decisions-subtitle", 2));
    // Outside the drift lens, a line names the lens being shown.
    if (pane != DecisionsPane::drift)
        titles->addWidget(decisionsText(
            localized("vl.decisions.showingTheArchive", {{"title", localized(lensTitleKey(pane)).toStdString()}}),
            Theme::monoSmall, Theme::vantorMuted, "decisions-lens-shown", 1));
    top->addLayout(titles, 1);
    // While a scan is running, a note says history is being read.
    if (decisions.scanInFlight())
        top->addWidget(decisionsText(localized("vl.decisions.readingGitHistory"), Theme::monoSmall, Theme::vantorMuted,
                                     "decisions-scanning", 1));
    auto* lens = new QToolButton;
    lens->setObjectName("decisions-more-menu");
    lens->setText(QString::fromUtf8("\u22EF"));
    lens->setPopupMode(QToolButton::InstantPopup);
    lens->setToolTip(localized("vl.decisions.chooseTheLensTheDrift"));
    lens->setAccessibleName(localized("vl.decisions.decisionActions"));
    auto* menu = new QMenu(lens);
    menu->setTitle(localized("vl.decisions.lens"));
    for (DecisionsPane option : kDecisionsLenses) {
        QAction* action = menu->addAction(localized(lensTitleKey(option)));
        action->setCheckable(true);
        action->setChecked(option == pane);
        // The action only changes navigation state, and the header rebuild follows from
        // decisionsPaneChanged.
        connect(action, &QAction::triggered, this, [this, option] { state_.navigation().setDecisionsPane(option); });
    }
    lens->setMenu(menu);
    top->addWidget(lens);
    headerColumn->addLayout(top);
    if (pane == DecisionsPane::drift)
        headerColumn->addWidget(
            readingBanner(qevkit::DecisionsReading::resolve(decisions.driftRows(), decisions.sweptAt())));
    // The evidence lens starts afresh each time it is chosen: sheets closed,
    // no hand-off brief, the search field unfocused.
    if (pane == DecisionsPane::evidence && shownPane_ != DecisionsPane::evidence) {
        // The new view goes in at index 2 before the old one is removed, so index 2 stays the
        // evidence page.
        auto* fresh = new KestruneSplitView(state_, history_);
        body_->insertWidget(2, fresh);
        body_->removeWidget(evidence_);
        evidence_->deleteLater();
        evidence_ = fresh;
    }
    // shownPane_ lets a decisions-state refresh while evidence is already showing keep the
    // existing view.
    shownPane_ = pane;
    body_->setCurrentIndex(pane == DecisionsPane::drift ? 0 : pane == DecisionsPane::journey ? 1 : 2);
}

void DecisionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Decisions are loaded every time the view is shown, and a refresh is asked for only when no
    // sweep time has been recorded yet.
    state_.loadDecisions();
    if (!state_.decisions().sweptAt()) state_.refreshDecisions(false);
}

void DecisionsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
    // A one-pixel border line is drawn across the full width at the header's bottom edge.
    const QRect line(0, header_->geometry().bottom(), width(), 1);
    p.fillRect(line, qevkitui::tokenColor(Theme::vantorBorder));
}

QWidget* makeDecisionsDestination(AppState& state) {
    DriftBoardView::Platform platform;
    platform.copy = [](const std::string& text) {
        QClipboard* clipboard = QApplication::clipboard();
        // The clipboard is cleared before the new text is set.
        clipboard->clear();
        clipboard->setText(qtext(text));
    };
    platform.reveal = [](const std::string& path) { revealInFileManager(path); };
    return new DecisionsView(state, std::move(platform));
}

}  // namespace vantorel
