/*
 * Builds the page for one project from app state: a header with a back button, title, subtitle and
 * reading line, then a findings ledger, and below it the project's decisions beside a fixed-width
 * bylaw reach line. The constructor connects each reviews and decisions change signal to
 * rebuildLater, so a burst of changes leads to a single rebuild. Each rebuild creates every widget
 * again through replaceContent. The ledger is the one piece whose state carries over: its view
 * state is read before the content is replaced and handed to the new ledger. Decision card actions
 * never act in place; they select the decision and switch the sidebar to the decisions screen.
 */
#include "vantorel/screens/overview/project_page_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/overview/home/project_page.h"
#include "qevkit/overview/rows/project_overview.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/decisions/decision_card.h"
#include "vantorel/screens/overview/overview_widgets.h"
#include "vantorel/screens/reviewcards/app_review_card_hooks.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Looks up the localized string for `key` in the shared catalogue, filling in `args`.
std::string projectText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

}  // namespace

ProjectPageView::ProjectPageView(AppState& state, qevkit::DiscoveredProject project, std::function<void()> onBack,
                                 QWidget* parent)
    : OverviewScrollPage(parent), state_(state), project_(std::move(project)), onBack_(std::move(onBack)) {
    setObjectName("project-page");
    // Every signal goes through rebuildLater rather than rebuild, so changes delivered together
    // cost one rebuild instead of one each.
    auto later = [this] { rebuildLater(); };
    connect(&state_.reviews(), &ReviewsState::qevReviewsChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevStatusChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevRunInFlightChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevRunStatusChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevSeatVerdictsChanged, this, later);
    connect(&state_.decisions(), &DecisionsState::changed, this, later);
    // The first content is built at once, so the page shows something before any change arrives.
    rebuild();
}

void ProjectPageView::rebuild() {
    // Saved before replaceContent swaps the widgets. ledger_ is a QPointer, so on the first build
    // it is null and ledgerState_ keeps its default.
    if (ledger_) ledgerState_ = ledger_->viewState();
    replaceContent(header(), [this](QVBoxLayout* blocks) {
        blocks->addWidget(ledgerSection());
        auto* lower = new QHBoxLayout;
        lower->setSpacing(16);
        lower->addWidget(decisionsSection(), 1, Qt::AlignTop);
        auto* reach = overviewText(qevkit::ProjectPage::bylawReachLine(), Theme::body, qevkit::StateColor::unverified,
                                   "project-bylaw-reach");
        reach->setFixedWidth(280);
        lower->addWidget(reach, 0, Qt::AlignTop);
        blocks->addLayout(lower);
    });
}

QWidget* ProjectPageView::header() {
    // The Look fields in order: elevated fill, no border, not dashed, radius 0, and a bottom rule
    // that separates the header from the blocks below it.
    auto* panel = new OverviewPanel({Theme::vantorPanelElevated, std::nullopt, false, 0, true});
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 16, 28, 16);
    column->setSpacing(12);
    column->addWidget(overviewButton(qevkitui::VantorQuietButtonStyle{}, projectText("vl.route.overview"),
                                     qevkit::VantorIcon::back, qevkit::IconHue::indigo, "project-back-to-overview",
                                     [this] {
                                         // An empty onBack makes the button do nothing rather than
                                         // call an empty function.
                                         if (onBack_) onBack_();
                                     }),
                      0, Qt::AlignLeft);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    // maxLines 1 keeps the title on a single line.
    titles->addWidget(overviewText(project_.name, Theme::display, Theme::vantorInk, "project-title", 1));
    titles->addWidget(overviewText(qevkit::ProjectPage::subtitle(project_, state_.context().paths.home),
                                   Theme::bodyDesktop, Theme::vantorMuted, "project-subtitle"));
    column->addLayout(titles);
    column->addWidget(overviewReadingLine(
        qevkit::ProjectPage::reading(project_, state_.reviews().qevReviews(),
                                     state_.reviews().qevStatus().lastScan.has_value(), state_.context().paths.home),
        "project-reading"));
    return panel;
}

QWidget* ProjectPageView::ledgerSection() {
    const std::string home = state_.context().paths.home;
    // The root is standardized once and captured by value, so the watch button still holds it
    // after this function returns.
    const std::string root = qevkit::ProjectOverview::standardized(project_.root, home);
    // An unwatched project has no ledger. It gets a line saying so and a primary button that adds
    // its root to the watched roots.
    if (!project_.watched) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(
            overviewText(projectText("vl.project.noLedgerLines"), Theme::body, qevkit::StateColor::unverified), 1);
        row->addWidget(overviewButton(qevkitui::VantorPrimaryButtonStyle{},
                                      projectText("vl.overview.primary.watch", {{"name", project_.name}}),
                                      qevkit::VantorIcon::reveal, qevkit::IconHue::violet, "project-primary",
                                      [this, root] { state_.addQevWatchRoot(root); }));
        return line;
    }
    // Counts seat verdicts per review id. The lambda below holds its own copy of the map and
    // returns 0 for an id with no verdicts; three verdicts on review "a" give 3 for "a" and 0 for
    // any other id.
    std::map<std::string, std::int64_t> verdicts;
    for (const auto& verdict : state_.reviews().qevSeatVerdicts()) ++verdicts[verdict.reviewID];
    FindingsLedgerView::Inputs in;
    in.entries = qevkit::shareLedgerLines(qevkit::ProjectPage::ledger(
        project_, state_.reviews().qevReviews(),
        [verdicts](const std::string& id) {
            const auto it = verdicts.find(id);
            return it == verdicts.end() ? std::int64_t{0} : it->second;
        },
        state_.reviews().qevStatus().lastScan.has_value(), home));
    in.headline = projectText("vl.project.ledgerHeadline");
    in.runBlocked = state_.reviewRunGate().reason;
    in.onRun = [this](const std::string& scope, const std::string& runRoot) { state_.runQevReview(scope, runRoot); };
    in.onExport = [this] { state_.startExport(qevkit::ExportKind::qev, true); };
    in.worstUnjudged = [this](const std::string& id) { return state_.seatVerdicts().worstUnjudgedFinding(id); };
    // Searches the reviews current when the ledger asks, not those present at build time. It
    // returns a shared copy of the first review with that id, or null if none has it.
    in.record = [this](const std::string& id) -> std::shared_ptr<const qevkit::QevReview> {
        for (const auto& review : state_.reviews().qevReviews())
            if (review.id == id) return std::make_shared<const qevkit::QevReview>(review);
        return nullptr;
    };
    // An opened line shows its record's review card, without a project filter.
    in.detail = [this](const std::string& id) -> QWidget* {
        // The first review with a matching id is used; an id that is no longer among the reviews
        // gives null.
        for (const auto& review : state_.reviews().qevReviews())
            if (review.id == id) {
                // The card carries its actions and owner lines as in the
                // review console; no lane composer here, so no lane button.
                return new QevReviewCard(state_, review, appReviewCardHooks(state_));
            }
        return nullptr;
    };
    // Built with the state saved at the start of rebuild, so lines the user had open stay open.
    ledger_ = new FindingsLedgerView(std::move(in), ledgerState_);
    return ledger_;
}

// Sets the selection first and then switches the sidebar, so the decisions screen is reached with
// this decision already selected.
void ProjectPageView::openOnDecisions(const std::string& decisionId) {
    state_.decisions().setSelectedDecisionId(decisionId);
    state_.navigation().setSidebarSelection(SidebarItem::decisions);
}

QWidget* ProjectPageView::decisionsSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        overviewText(projectText("vl.project.decisionsOverline"), Theme::overline, Theme::vantorMuted, {}, 1));
    const auto rows =
        qevkit::ProjectPage::decisions(project_, state_.decisions().driftRows(), state_.context().paths.home);
    // With no decision rows, a line says the project has none.
    if (rows.empty())
        column->addWidget(overviewText(qevkit::ProjectPage::noDecisionLine(project_), Theme::body,
                                       qevkit::StateColor::unverified, "project-no-decision"));
    DecisionLedgerCard::Actions actions;
    // All four card actions do the same thing: they open the decision on the decisions screen.
    // Cards on this page never change a decision directly.
    auto open = [this](const qevkit::DecisionRecord& record) { openOnDecisions(record.id); };
    actions.attach = open;
    actions.supersede = open;
    actions.deferral = open;
    actions.reopen = open;
    for (const auto& [group, groupRows] : qevkit::DriftBoard::grouped(rows)) {
        // A group heading reads title, middle dot, row count, e.g. "<title> · 3". Its object name
        // comes from the group's raw value.
        column->addWidget(overviewText(
            qevkit::title(group) + " · " + std::to_string(groupRows.size()), Theme::overline, Theme::vantorMuted,
            qevkitui::qtext("project-decision-group-" + std::string(qevkit::rawValue(group))), 1));
        for (const auto& row : groupRows) column->addWidget(new DecisionLedgerCard(row, false, actions));
    }
    return section;
}

}  // namespace vantorel
