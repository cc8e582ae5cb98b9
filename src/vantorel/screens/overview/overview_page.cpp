/*
 * Shows the overview page: a header, then the needs, fleet and projects blocks built from a list
 * of project rows, and notices for watched folders. rebuild gathers everything the rows need from
 * the app state, makes the rows either at once or on the worker pool, and hands them to showRows,
 * which replaces the page content. A request counter ensures only the latest request's rows are
 * shown. The blocks read rows_ and the state directly. Button handlers either call into the state,
 * or flip needsExpanded_ or showAllProjects_ and redraw with showRows from the rows already made.
 */
#include "vantorel/screens/overview/overview_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>
#include <thread>
#include <utility>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/overview/home/overview_fleet.h"
#include "qevkit/overview/home/overview_needs.h"
#include "qevkit/overview/home/overview_projects_table.h"
#include "qevkit/overview/home/project_page.h"
#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/records/qev_watch_roots.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/overview/overview_widgets.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/overview/overview_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Shorthand for the shared localization, with optional arguments.
std::string pageText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return qevkit::L10n::shared().t(key, args);
}

// The return after the switch covers values outside the enumeration.
qevkit::VantorIcon primaryIcon(qevkit::OverviewPrimary::Kind kind) {
    switch (kind) {
        case qevkit::OverviewPrimary::Kind::watch: return qevkit::VantorIcon::reveal;
        case qevkit::OverviewPrimary::Kind::run: return qevkit::VantorIcon::review;
        case qevkit::OverviewPrimary::Kind::open: return qevkit::VantorIcon::open;
        case qevkit::OverviewPrimary::Kind::addFolder: return qevkit::VantorIcon::add;
        case qevkit::OverviewPrimary::Kind::readRecord: return qevkit::VantorIcon::refresh;
    }
    return qevkit::VantorIcon::open;
}

// As with the primary icon, any value outside the enumeration falls back to the open icon.
qevkit::VantorIcon needIcon(qevkit::OverviewNeed::Action::Kind kind) {
    switch (kind) {
        case qevkit::OverviewNeed::Action::Kind::openProject: return qevkit::VantorIcon::open;
        case qevkit::OverviewNeed::Action::Kind::watch: return qevkit::VantorIcon::reveal;
        case qevkit::OverviewNeed::Action::Kind::openDecisions: return qevkit::VantorIcon::decisions;
    }
    return qevkit::VantorIcon::open;
}

// One line of the needs card: tone bar, overline, sentence, where it lives,
// and its button.
QWidget* needRowWidget(const std::string& overline, qevkit::OverviewTone tone, const std::string& sentence,
                       const std::string& whereLine, QWidget* button) {
    // Each need row is a full-width panel, and the bar at its left takes the need's tone colour.
    auto* row = new OverviewPanel({std::nullopt, std::nullopt, false, 0, true});
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    auto* bar = new OverviewPanel({qevkit::colorOf(tone), std::nullopt, false, 1.5});
    // The bar is 3 pixels wide and at least 36 high, so the tone shows even on a one-line need.
    bar->setFixedWidth(3);
    bar->setMinimumHeight(36);
    line->addWidget(bar);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(overviewText(overline, Theme::overline, qevkit::colorOf(tone), {}, 1));
    words->addWidget(overviewText(sentence, Theme::bodyDesktop, Theme::vantorInk));
    // The where-line is skipped when empty, as it is for the calm line.
    if (!whereLine.empty()) words->addWidget(overviewText(whereLine, Theme::monoSmall, Theme::vantorMuted, {}, 1));
    line->addLayout(words, 1);
    // A null button, which the calm line passes, leaves the row without an action.
    if (button) line->addWidget(button, 0, Qt::AlignVCenter);
    // Assistive tools read the overline and the sentence joined by a comma.
    row->setAccessibleName(qevkitui::qtext(overline + ", " + sentence));
    return row;
}

}  // namespace

OverviewPage::OverviewPage(AppState& state, QWidget* parent)
    : OverviewScrollPage(parent),
      state_(state),
      claimRoots_(std::make_shared<qevkit::QevService::CanonicalRootCache>(state.context().paths.home)) {
    setObjectName("overview");
    // Each listed state change asks for a rebuild through rebuildLater rather than rebuilding at
    // once.
    auto later = [this] { rebuildLater(); };
    connect(&state_.reviews(), &ReviewsState::qevReviewsChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevStatusChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevRunInFlightChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevRunStatusChanged, this, later);
    connect(&state_.reviews(), &ReviewsState::qevSeatVerdictsChanged, this, later);
    connect(&state_.decisions(), &DecisionsState::changed, this, later);
    connect(&state_.live(), &LiveState::liveSessionsChanged, this, later);
    connect(&state_.activity(), &ActivityState::lastRefreshChanged, this, later);
    connect(&state_.overview(), &OverviewState::snapshotChanged, this, later);
    // The same projects found again: the page stands, read as of now.
    connect(&state_.overview(), &OverviewState::snapshotConfirmed, this, [this] {
        if (auto* asOf = findChild<qevkitui::KitText*>("overview-reading-as-of"))
            asOf->setText(qevkitui::qtext(overviewAsOfNow()));
    });
    // The first rebuild runs here, so the page is filled from the start.
    rebuild();
}

OverviewPage::~OverviewPage() = default;

void OverviewPage::rebuild() {
    const auto& snapshot = state_.overview().snapshot();
    std::map<std::string, std::int64_t> verdicts;
    // Verdicts are counted per review id; for example, three verdicts on one review give it 3.
    for (const auto& verdict : state_.reviews().qevSeatVerdicts()) ++verdicts[verdict.reviewID];
    auto reviews = state_.reviews().sharedReviews();
    // Lists of reviews no longer than kReviewsBuiltInPlace are made on the calling thread, and
    // larger ones on the worker pool.
    const bool inPlace = reviews->size() <= kReviewsBuiltInPlace;
    // Everything the rows are made from, held by the job: the state may move
    // on while it runs.
    auto make = [discovered = snapshot.discovered, reviews, decisions = state_.decisions().driftRows(),
                 home = state_.context().paths.home, timeZone = qevkit::L10nFormat::systemTimeZone(),
                 verdicts = std::move(verdicts), reviewsRead = state_.reviews().qevStatus().lastScan.has_value(),
                 decisionsRead = state_.decisions().scanned(), waiting = snapshot.recordsWaiting,
                 roots = claimRoots_] {
        // The rows are made only from the captured copies. The verdict lookup returns 0 for a
        // review with no counted verdicts.
        auto rows = qevkit::ProjectOverview::rows({discovered, *reviews, decisions, home, timeZone,
                                                   [&verdicts](const qevkit::QevReview& review) {
                                                       const auto it = verdicts.find(review.id);
                                                       return it == verdicts.end() ? std::int64_t{0} : it->second;
                                                   },
                                                   reviewsRead, decisionsRead, waiting, roots.get()});
        // The thread that made the rows is returned with them and kept in rowsMadeOn_.
        return std::make_pair(std::move(rows), std::this_thread::get_id());
    };
    // Each call takes a new number, and take drops any result whose number is no longer the
    // latest. For example, job 3 finishing after request 4 has begun is ignored, so an older,
    // slower job never overwrites newer rows.
    const std::uint64_t asked = ++rowsAsked_;
    auto take = [this, asked](std::pair<std::vector<qevkit::OverviewRow>, std::thread::id> made) {
        if (asked != rowsAsked_) return;
        rows_ = std::move(made.first);
        rowsMadeOn_ = made.second;
        showRows();
    };
    // In place, take runs at once with the number just taken, so its result always applies.
    if (inPlace)
        take(make());
    else
        state_.workers().run(this, std::move(make), std::move(take));
}

void OverviewPage::showRows() {
    const auto& snapshot = state_.overview().snapshot();
    // The header is rebuilt with each call, so its reading line follows rows_.
    replaceContent(header(), [&](QVBoxLayout* blocks) {
        // Until discovery has run there are no rows to judge, so only a looking line is shown.
        if (snapshot.discoveryRan) {
            blocks->addWidget(needsBlock());
            blocks->addWidget(fleetBlock());
            blocks->addWidget(projectsBlock());
        } else {
            blocks->addWidget(overviewText(pageText("vl.overview.looking"), Theme::body, qevkit::StateColor::unverified,
                                           "overview-looking"));
        }
        // Missing and unreadable watched folders get separate notices, shown whether or not
        // discovery has run.
        if (!snapshot.missingWatched.empty())
            blocks->addWidget(
                folderNotice(snapshot.missingWatched, "vl.overview.missingFolders", "overview-missing-watched"));
        if (!snapshot.unreadableWatched.empty())
            blocks->addWidget(folderNotice(snapshot.unreadableWatched, "vl.overview.unreadableFolders",
                                           "overview-unreadable-watched"));
        // The discovery sentence closes the page in every case.
        blocks->addWidget(overviewText(qevkit::ProjectOverview::discoverySentence(), Theme::body, Theme::vantorMuted,
                                       "overview-discovery-sentence"));
    });
}

QWidget* OverviewPage::header() {
    auto* panel = new OverviewPanel({Theme::vantorPanelElevated, std::nullopt, false, 0, true});
    panel->setObjectName("overview-header");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 20, 28, 16);
    column->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(overviewText(pageText("vl.route.overview"), Theme::display, Theme::vantorInk, {}, 1));
    titles->addWidget(overviewText(pageText("vl.overview.home.subtitle"), Theme::bodyDesktop, Theme::vantorMuted));
    column->addLayout(titles);
    // The reading line is built from rows_ and appears only after discovery has run.
    if (state_.overview().snapshot().discoveryRan)
        column->addWidget(overviewReadingLine(qevkit::ProjectOverview::reading(rows_), "overview-reading"));
    return panel;
}

// Each primary kind leads to exactly one call on the state.
void OverviewPage::perform(const qevkit::OverviewPrimary& primary) {
    switch (primary.kind) {
        case qevkit::OverviewPrimary::Kind::watch: state_.addQevWatchRoot(primary.root); return;
        case qevkit::OverviewPrimary::Kind::run: state_.runQevReview(primary.scope, primary.root); return;
        case qevkit::OverviewPrimary::Kind::open: state_.overview().setOpenProject(primary.root); return;
        case qevkit::OverviewPrimary::Kind::addFolder: state_.navigation().setPendingSettingsWindow(true); return;
        case qevkit::OverviewPrimary::Kind::readRecord: state_.refreshQev(); return;
    }
}

QWidget* OverviewPage::needsBlock() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // ProjectOverview::primary picks the primary action from rows_, and the button captures it by
    // value.
    const qevkit::OverviewPrimary primary = qevkit::ProjectOverview::primary(rows_);
    auto* primaryButton =
        overviewButton(qevkitui::VantorPrimaryButtonStyle{}, primary.title, primaryIcon(primary.kind),
                       qevkit::IconHue::violet, "overview-primary", [this, primary] { perform(primary); });
    column->addLayout(overviewHeading(pageText("vl.overview.home.needsOverline"), primaryButton));
    // A run that cannot start now is off and says why, as in Findings.
    if (primary.kind == qevkit::OverviewPrimary::Kind::run)
        if (const auto gate = state_.reviewRunGate(); !gate.enabled()) {
            primaryButton->setEnabled(false);
            primaryButton->setToolTip(qevkitui::qtext(*gate.reason));
            column->addWidget(overviewText(*gate.reason, Theme::body, Theme::beacon, "overview-run-blocked"));
        }

    const bool reviewsRead = state_.reviews().qevStatus().lastScan.has_value();
    const bool decisionsRead = state_.decisions().scanned();
    // All needs are built first, then cut down to the shown ones by needsExpanded_. The hidden
    // count drives the footer.
    const auto all = qevkit::OverviewNeeds::build(rows_, state_.decisions().driftRows(), decisionsRead);
    const auto shown = qevkit::OverviewNeeds::shown(all, needsExpanded_);
    const int neverOpened = qevkit::OverviewNeeds::neverOpened(rows_);
    auto* card = new OverviewPanel({Theme::vantorPanelElevated, Theme::vantorBorder});
    card->setObjectName("overview-needs");
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // A calm line appears when OverviewNeeds::calm gives one for the number of needs and what has
    // been read. It has no button.
    if (const auto calm = qevkit::OverviewNeeds::calm(all.size(), reviewsRead, decisionsRead))
        lines->addWidget(needRowWidget(calm->overline, calm->tone, calm->sentence, {}, nullptr));
    for (const auto& need : shown.needs) {
        // The action and id are copied so the handler does not refer to the need after this loop.
        const auto action = need.action;
        const auto id = need.id;
        auto* button = overviewButton(
            qevkitui::VantorTintedButtonStyle{qevkit::IconHue::sky}, need.actionTitle, needIcon(action.kind),
            qevkit::IconHue::sky, qevkitui::qtext("overview-need-button-" + need.id), [this, action, id] {
                switch (action.kind) {
                    case qevkit::OverviewNeed::Action::Kind::openProject:
                        state_.overview().setOpenProject(action.root);
                        return;
                    case qevkit::OverviewNeed::Action::Kind::watch:
                        // Before the watch root is added, which changes the needs, keepInView gets
                        // this row's name and the needs card's name.
                        keepInView({qevkitui::qtext("overview-need-" + id), "overview-needs"});
                        state_.addQevWatchRoot(action.root);
                        return;
                    case qevkit::OverviewNeed::Action::Kind::openDecisions:
                        state_.navigation().setSidebarSelection(SidebarItem::decisions);
                        return;
                }
            });
        QWidget* row = needRowWidget(need.overline, need.tone, need.sentence, need.whereLine, button);
        row->setObjectName(qevkitui::qtext("overview-need-" + need.id));
        lines->addWidget(row);
    }
    // The footer appears when hasFooter says so, and the toggle inside it only when hasToggle
    // does.
    if (qevkit::OverviewNeeds::hasFooter(shown.hiddenCount, neverOpened, needsExpanded_)) {
        auto* footer = new QHBoxLayout;
        footer->setContentsMargins(16, 12, 16, 12);
        footer->setSpacing(8);
        footer->addWidget(overviewText(qevkit::OverviewNeeds::moreLine(shown.hiddenCount, neverOpened, needsExpanded_),
                                       Theme::body, Theme::vantorMuted, "overview-needs-more"),
                          1);
        if (qevkit::OverviewNeeds::hasToggle(shown.hiddenCount, needsExpanded_))
            footer->addWidget(
                overviewButton(qevkitui::VantorQuietButtonStyle{},
                               pageText(needsExpanded_ ? "vl.overview.home.showFewer" : "vl.overview.home.showAll"),
                               qevkit::VantorIcon::continue_, qevkit::IconHue::sky, "overview-needs-show-all", [this] {
                                   // The toggle keeps itself in view, flips needsExpanded_ and
                                   // redraws from the rows already made, without making rows
                                   // again.
                                   keepInView({"overview-needs-show-all"});
                                   needsExpanded_ = !needsExpanded_;
                                   showRows();
                               }));
        lines->addLayout(footer);
    }
    column->addWidget(card);
    return block;
}

QWidget* OverviewPage::fleetBlock() {
    auto* block = new QWidget;
    block->setObjectName("overview-fleet");
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(overviewText(pageText("vl.overview.home.fleetOverline"), Theme::overline, Theme::vantorMuted));
    // The live figures take into account whether activity has a last refresh time.
    const auto live =
        qevkit::OverviewScreen::liveFigures(state_.live().liveSessions(), state_.activity().lastRefresh().has_value());
    const auto tiles =
        qevkit::OverviewFleet::tiles(rows_, state_.decisions().driftRows(), state_.decisions().scanned(), live);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    int index = 0;
    // Tiles fill a two-column grid in order. For example, index 0 goes to row 0, column 0, and
    // index 3 to row 1, column 1.
    for (const auto& tile : tiles) {
        // Unmeasured tiles get a dashed border in the unavailable colour, with a muted label and
        // headline.
        auto* panel = new OverviewPanel({Theme::vantorPanelElevated,
                                         tile.measured ? Theme::vantorBorder : qevkit::StateColor::unavailable,
                                         !tile.measured, 6});
        panel->setObjectName(qevkitui::qtext("overview-health-" + tile.id));
        panel->setMinimumWidth(180);
        auto* words = new QVBoxLayout(panel);
        words->setContentsMargins(12, 12, 12, 12);
        words->setSpacing(4);
        words->addWidget(overviewText(tile.label, Theme::overline,
                                      tile.measured ? qevkit::colorOf(tile.tone) : Theme::vantorMuted, {}, 1));
        words->addWidget(
            overviewText(tile.headline, Theme::title, tile.measured ? Theme::vantorInk : Theme::vantorMuted));
        words->addWidget(overviewText(tile.line, Theme::body, Theme::vantorMuted));
        words->addStretch(1);
        // Assistive tools read the label, headline and line joined by commas.
        panel->setAccessibleName(qevkitui::qtext(tile.label + ", " + tile.headline + ", " + tile.line));
        grid->addWidget(panel, index / 2, index % 2);
        ++index;
    }
    column->addLayout(grid);
    return block;
}

QWidget* OverviewPage::projectsBlock() {
    namespace Table = qevkit::OverviewProjectsTable;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(
        overviewHeading(pageText("vl.overview.home.projectsOverline"),
                        overviewButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::sky},
                                       Table::toggleTitle(rows_.size(), showAllProjects_), qevkit::VantorIcon::projects,
                                       qevkit::IconHue::sky, "overview-all-projects", [this] {
                                           keepInView({"overview-all-projects"});
                                           showAllProjects_ = !showAllProjects_;
                                           showRows();
                                       })));
    // Compact mode shows one chip per row from Table::chips, three to a grid row. For example,
    // chip 4 lands at row 1, column 1.
    if (!showAllProjects_) {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        int index = 0;
        for (const auto& row : Table::chips(rows_)) {
            const qevkit::ColorToken tone = qevkit::colorOf(qevkit::toneOf(row.standing));
            auto* chip = new OverviewPanel({Theme::vantorPanelElevated, Theme::vantorBorder, false, 8});
            chip->setObjectName(qevkitui::qtext("overview-chip-" + row.name));
            auto* words = new QVBoxLayout(chip);
            words->setContentsMargins(12, 8, 12, 8);
            words->setSpacing(4);
            words->addWidget(overviewText(row.name, Theme::mono, Theme::vantorInk, {}, 1));
            words->addWidget(overviewText(row.standing.overline(), Theme::overline, tone, {}, 1));
            const auto root = row.root;
            // Depending on Table::chipAction, the chip's button either opens the project or
            // switches to the full table and redraws.
            const auto action = Table::chipAction(row);
            auto* open = overviewButton(qevkitui::VantorQuietButtonStyle{}, pageText("vl.overview.openRow"),
                                        qevkit::VantorIcon::open, qevkit::IconHue::sky,
                                        qevkitui::qtext("overview-chip-open-" + row.name), [this, root, action] {
                                            if (action == Table::ChipAction::openProject) {
                                                state_.overview().setOpenProject(root);
                                            } else {
                                                showAllProjects_ = true;
                                                showRows();
                                            }
                                        });
            words->addWidget(open, 0, Qt::AlignLeft);
            grid->addWidget(chip, index / 3, index % 3);
            ++index;
        }
        column->addLayout(grid);
        return block;
    }
    // Full mode splits the rows into table rows and rows with no review set up, which get their
    // own group below the table.
    const auto groups = Table::split(rows_);
    column->addWidget(overviewText(pageText("vl.overview.discoveredOverline"), Theme::overline, Theme::vantorMuted));
    auto* table = new OverviewPanel({Theme::vantorPanelElevated, Theme::vantorBorder});
    table->setObjectName("overview-table");
    auto* lines = new QVBoxLayout(table);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // A positive width fixes the cell and gives it no stretch. A width of 0 lets the cell take the
    // spare space, which only the review column does.
    auto cell = [](QHBoxLayout* line, QWidget* widget, int width) {
        if (width > 0) widget->setFixedWidth(width);
        line->addWidget(widget, width > 0 ? 0 : 1, Qt::AlignTop);
    };
    {
        auto* head = new OverviewPanel({std::nullopt, std::nullopt, false, 0, true});
        auto* line = new QHBoxLayout(head);
        line->setContentsMargins(16, 8, 16, 8);
        line->setSpacing(12);
        // The blank header cells of 14 and 104 line up with each row's glyph and Open button
        // columns.
        cell(line, new QWidget, 14);
        const std::pair<const char*, int> columns[] = {{"vl.overview.column.project", 150},
                                                       {"vl.overview.column.review", 0},
                                                       {"vl.overview.column.decisions", 130},
                                                       {"vl.overview.column.bylawReach", 90},
                                                       {"vl.overview.column.lastReview", 120}};
        for (const auto& [key, width] : columns)
            cell(line, overviewText(pageText(key), Theme::overline, Theme::vantorMuted, {}, 1), width);
        cell(line, new QWidget, 104);
        lines->addWidget(head);
    }
    for (const auto& row : groups.table) {
        // Rows that Table::dashed marks get a dashed border in the blocked colour.
        auto* rowWidget = new OverviewPanel(
            {std::nullopt, Table::dashed(row) ? std::optional(qevkit::StateColor::blocked) : std::nullopt,
             Table::dashed(row), 0, true});
        rowWidget->setAccessibleName(qevkitui::qtext(Table::rowLabel(row)));
        auto* line = new QHBoxLayout(rowWidget);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        cell(line, new OverviewStateGlyph(row.standing), 14);
        auto* project = new QWidget;
        auto* projectWords = new QVBoxLayout(project);
        projectWords->setContentsMargins(0, 0, 0, 0);
        projectWords->setSpacing(2);
        projectWords->addWidget(overviewText(row.name, Theme::mono, Theme::vantorInk, {}, 1));
        projectWords->addWidget(overviewText(row.displayPath, Theme::monoSmall, Theme::vantorMuted, {}, 1));
        cell(line, project, 150);
        auto* review = new QWidget;
        auto* reviewWords = new QVBoxLayout(review);
        reviewWords->setContentsMargins(0, 0, 0, 0);
        reviewWords->setSpacing(2);
        reviewWords->addWidget(overviewText(row.standing.overline(), Theme::overline,
                                            qevkit::colorOf(qevkit::toneOf(row.standing)), {}, 1));
        reviewWords->addWidget(overviewText(row.reviewSentence, Theme::body, Theme::vantorInk));
        cell(line, review, 0);
        // The decisions text turns to the blocked colour when decisionsDrifted reports drift in
        // it.
        cell(line,
             overviewText(row.decisions, Theme::body,
                          Table::decisionsDrifted(row.decisions) ? qevkit::StateColor::blocked : Theme::vantorMuted),
             130);
        cell(line, overviewText(row.bylawReach, Theme::body, qevkit::StateColor::unverified), 90);
        cell(line, overviewText(row.lastReview, Theme::monoSmall, Theme::vantorMuted), 120);
        const auto root = row.root;
        cell(
            line,
            overviewButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::sky}, pageText("vl.overview.openRow"),
                           qevkit::VantorIcon::open, qevkit::IconHue::sky, qevkitui::qtext("overview-open-" + row.name),
                           [this, root] { state_.overview().setOpenProject(root); }),
            104);
        lines->addWidget(rowWidget);
    }
    column->addWidget(table);
    // This group appears only when some rows have no review set up. Each of those rows has a Watch
    // button instead of Open.
    if (!groups.unset.empty()) {
        auto* heading2 = new QHBoxLayout;
        heading2->setSpacing(8);
        heading2->addWidget(overviewText(pageText("vl.overview.standing.noReviewSetUp"), Theme::overline,
                                         qevkit::StateColor::blocked, {}, 1));
        heading2->addWidget(overviewText(pageText("vl.overview.noReviewSetUpNote"), Theme::body, Theme::vantorMuted),
                            1);
        column->addLayout(heading2);
        auto* group = new OverviewPanel({std::nullopt, qevkit::StateColor::blocked, true});
        group->setObjectName("overview-no-review-set-up");
        auto* groupLines = new QVBoxLayout(group);
        groupLines->setContentsMargins(0, 0, 0, 0);
        groupLines->setSpacing(0);
        for (const auto& row : groups.unset) {
            auto* rowWidget = new OverviewPanel({std::nullopt, std::nullopt, false, 0, true});
            auto* line = new QHBoxLayout(rowWidget);
            line->setContentsMargins(16, 8, 16, 8);
            line->setSpacing(12);
            line->addWidget(new OverviewStateGlyph(row.standing));
            auto* name = overviewText(row.name, Theme::mono, Theme::vantorInk);
            // The name is fixed at 150, matching the width of the table's project column.
            name->setFixedWidth(150);
            line->addWidget(name);
            line->addWidget(overviewText(row.reviewSentence, Theme::body, Theme::vantorInk), 1);
            line->addWidget(overviewText(row.displayPath, Theme::monoSmall, Theme::vantorMuted, {}, 1));
            const auto root = row.root;
            // The root and the name are copied into the handler. keepInView gets both this Watch
            // button's name and the Open button's name the row will have once it is watched.
            line->addWidget(overviewButton(
                qevkitui::VantorQuietButtonStyle{}, pageText("vl.overview.watch"), qevkit::VantorIcon::reveal,
                qevkit::IconHue::sky, qevkitui::qtext("overview-watch-" + row.name), [this, root, name = row.name] {
                    // The row moves among the watched ones; it stays in view.
                    keepInView({qevkitui::qtext("overview-watch-" + name), qevkitui::qtext("overview-open-" + name)});
                    state_.addQevWatchRoot(root);
                }));
            groupLines->addWidget(rowWidget);
        }
        column->addWidget(group);
    }
    return block;
}

QWidget* OverviewPage::folderNotice(const std::vector<std::string>& paths, const char* key, const char* name) {
    // The notice text is worded by the number of paths, so one path and several paths can read
    // differently. The tooltip lists every path.
    auto* notice = overviewText(qevkit::L10n::shared().plural(key, static_cast<std::int64_t>(paths.size())),
                                Theme::body, qevkit::StateColor::attention, name);
    std::string joined;
    // A newline goes before every path but the first, so the tooltip shows one path per line with
    // no blank first line.
    for (const auto& path : paths) joined += (joined.empty() ? "" : "\n") + path;
    notice->setToolTip(qevkitui::qtext(joined));
    return notice;
}

}  // namespace vantorel
