/*
 * Composes the workspace screen. A horizontal splitter holds the evidence pane and the provenance
 * panel, with the telemetry strip below both. The evidence pane stacks a header, a lens bar, and
 * then either the evidence page (project tabs, toolbar, tab content) or the widget of the current
 * research lens. Everything shown is read from WorkspaceState's snapshot, while local choices live
 * in view_: query, tab, presentation, selection, collapsed groups and the research flag. The make*
 * methods build the fixed widgets once, and the render* methods refill them; snapshotChanged
 * reruns all of them whenever the state publishes. User actions go out through parts_.data, the
 * router and the three research controllers, and controller changes come back through their change
 * callbacks into renderResearchViews.
 */
#include "vantorel/screens/workspace/workspace_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/focus_in_view.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/workspace/lenses/research_index_reading.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/workspace/research_collections_lens.h"
#include "vantorel/screens/workspace/research_runs_lens.h"
#include "vantorel/screens/workspace/research_saved_searches_lens.h"
#include "vantorel/screens/workspace/workspace_evidence_list.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_provenance_panel.h"
#include "vantorel/screens/workspace/workspace_sparse_graph.h"
#include "vantorel/screens/workspace/workspace_telemetry_strip.h"
#include "vantorel/services/workspace/workspace_data_service.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/workspace/workspace_state.h"

namespace vantorel {

using qevkit::Theme;
using Kind = qevkit::WorkspaceSnapshot::LoadState::Kind;

namespace {

// Short accessor for the shared localization table used throughout this file.
const qevkit::L10n& viewText() { return qevkit::L10n::shared(); }

// Shared by the tab content area and the lens area, so either one keeps at least this height and
// the outer pane scrolls to reach it.
constexpr int kLensMinimumHeight = 240;

// Wraps content in a frameless scroll area that only scrolls vertically. The content is filled
// with the canvas colour so the area behind it matches the rest of the pane. setWidget hands the
// content to the scroll area.
QWidget* canvasScroll(QWidget* content, const char* identifier, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(identifier);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, workspaceColor(Theme::workspaceCanvas));
    content->setPalette(palette);
    scroll->setWidget(content);
    return scroll;
}

// A bar of the evidence column: one row padded 20 points left and right,
// over a one-point rule in the canvas border colour along its bottom edge.
QHBoxLayout* ruledBar(QWidget* bar, const char* identifier, const std::string& accessible, int vertical, int spacing) {
    // The accessible name is only set when one is given; the evidence toolbar passes an empty
    // string. The inner row is returned so callers fill the row while the rule stays last in the
    // stack.
    bar->setObjectName(identifier);
    if (!accessible.empty()) bar->setAccessibleName(workspaceText(accessible));
    auto* stack = new QVBoxLayout(bar);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(20, vertical, 20, vertical);
    row->setSpacing(spacing);
    stack->addLayout(row);
    auto* rule = new QWidget(bar);
    rule->setObjectName("workspace-rule");
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, workspaceColor(Theme::workspaceCanvasBorder));
    rule->setPalette(palette);
    rule->setFixedHeight(1);
    stack->addWidget(rule);
    return row;
}

// The chain scrolls sideways, without indicators, when it is wider than the pane.
QWidget* sparseGraphStrip(const std::vector<qevkit::WorkspaceSnapshot::GraphNode>& nodes, QWidget* parent) {
    // The graph is created without a parent because setWidget takes it over. The strip's height is
    // fixed to the graph's hinted height, and the graph's minimum width is its hinted width, so
    // cards are never squeezed. Five cards, for example, keep 5*128 + 4*27 = 748 pixels.
    auto* graph = new WorkspaceSparseGraph(nodes);
    auto* strip = new QScrollArea(parent);
    strip->setObjectName("workspace-sparse-graph-strip");
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setWidget(graph);
    strip->setFixedHeight(graph->sizeHint().height());
    graph->setMinimumWidth(graph->sizeHint().width());
    strip->setAutoFillBackground(false);
    strip->viewport()->setAutoFillBackground(false);
    return strip;
}

// A text-only, auto-raised tool button, used for the project tabs and the list/graph segments.
QToolButton* viewToolButton(const std::string& title, const std::string& identifier, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(workspaceText(identifier));
    button->setText(workspaceText(title));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

// Construction order matters here. The three controllers exist before makeToolbar and
// renderToolbar, because renderFilingMenu reads collections_. Every widget pointer is set by the
// make* calls before the render* calls and showLens read them at the end.
WorkspaceView::WorkspaceView(WorkspaceViewParts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), router_(parts_.navigation, parts_.state) {
    setObjectName("workspace-root");
    // Each controller works on its own JSON file inside researchFolder and takes parts_.now as its
    // clock.
    collections_ = std::make_unique<qevkit::ResearchCollectionsController>(parts_.researchFolder + "/collections.json",
                                                                           parts_.now);
    savedSearches_ = std::make_unique<qevkit::ResearchSavedSearchesController>(
        parts_.researchFolder + "/saved-searches.json", parts_.now);
    researchRuns_ =
        std::make_unique<qevkit::ResearchRunsController>(parts_.researchFolder + "/research-runs.json", parts_.now);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Children are not collapsible, so dragging the handle cannot shrink the evidence pane or the
    // provenance panel to nothing.
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName("workspace-split");
    split_->setChildrenCollapsible(false);
    // Drawn light whatever the desktop's appearance.
    QPalette light = qevkitui::ActiveAppearance::palette(qevkit::Appearance::light);
    // The canvas colour overrides both Window and Base on top of the light palette, so fills and
    // input fields inside the split share one background.
    light.setColor(QPalette::Window, workspaceColor(Theme::workspaceCanvas));
    light.setColor(QPalette::Base, workspaceColor(Theme::workspaceCanvas));
    split_->setPalette(light);
    split_->setAutoFillBackground(true);

    auto* pane = new QWidget(split_);
    pane->setObjectName("workspace-evidence-pane");
    // Together with the split's non-collapsible setting, this keeps the evidence pane at least 560
    // pixels wide however the handle is dragged.
    pane->setMinimumWidth(560);
    auto* paneColumn = new QVBoxLayout(pane);
    paneColumn->setContentsMargins(0, 0, 0, 0);
    paneColumn->setSpacing(0);
    // On a short window the header, the bars and the lens scroll together
    // rather than squeeze one another to slivers.
    auto* body = new QWidget;
    // body has no parent until canvasScroll hands it to the scroll area that paneColumn holds.
    body->setObjectName("workspace-evidence-body");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    paneColumn->addWidget(canvasScroll(body, "workspace-evidence-scroll", pane));
    column->addWidget(makeHeader());
    column->addWidget(makeLensBar());
    // evidencePage_ and the lens area both sit in the body column with stretch 1; showLens keeps
    // exactly one of the two visible.
    evidencePage_ = new QWidget(body);
    auto* evidence = new QVBoxLayout(evidencePage_);
    evidence->setContentsMargins(0, 0, 0, 0);
    evidence->setSpacing(0);
    evidence->addWidget(makeProjectTabs());
    evidence->addWidget(makeToolbar());
    auto* content = new QWidget(evidencePage_);
    // Room for a tab's state or the first rows of its list however short
    // the window; the pane scrolls to it.
    content->setMinimumHeight(kLensMinimumHeight);
    // tabContent_ holds whichever widget renderTabContent built for the current tab.
    tabContent_ = new QVBoxLayout(content);
    tabContent_->setContentsMargins(0, 0, 0, 0);
    evidence->addWidget(content, 1);
    column->addWidget(evidencePage_, 1);
    auto* lensArea = new QWidget(body);
    lensArea->setMinimumHeight(kLensMinimumHeight);
    lensHost_ = new QVBoxLayout(lensArea);
    lensHost_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lensArea, 1);

    // The evidence list is built once and reused. renderTabContent takes it out of tabContent_
    // before clearing that layout, and briefContent puts it back only when the list is what should
    // show.
    evidenceList_ = new WorkspaceEvidenceList(content);
    connect(evidenceList_, &WorkspaceEvidenceList::groupToggled, this,
            [this](const QString& id) { toggleGroup(id.toStdString()); });
    connect(evidenceList_, &WorkspaceEvidenceList::evidenceSelected, this,
            [this](const QString& id) { selectEvidence(id.toStdString()); });

    provenance_ = new WorkspaceProvenancePanel(split_);
    split_->addWidget(pane);
    split_->addWidget(provenance_);
    // The evidence pane takes any extra width while the provenance panel keeps its size; the
    // starting sizes are 800 and 330.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setSizes({800, 330});
    root->addWidget(split_, 1);
    telemetry_ = new WorkspaceTelemetryStrip(this);
    root->addWidget(telemetry_);

    // These callbacks capture this; the destructor replaces them with empty functions.
    collections_->setChanged([this] { renderResearchViews(); });
    savedSearches_->setChanged([this] { renderResearchViews(); });
    researchRuns_->setChanged([this] { renderResearchViews(); });
    // Seeded from the current snapshot so that the first snapshotChanged only overwrites
    // view_.selectedEvidenceID if the published selection really differs.
    lastSelectedID_ = snapshot().selectedEvidence ? std::optional(snapshot().selectedEvidence->id) : std::nullopt;
    connect(&parts_.state, &WorkspaceState::snapshotChanged, this, &WorkspaceView::snapshotChanged);
    connect(&parts_.state, &WorkspaceState::pendingCollectionMemberChanged, this, &WorkspaceView::renderResearchViews);
    // Any change of research lens, whoever requested it, rebuilds the lens area through showLens.
    connect(&parts_.navigation, &NavigationState::researchLensChanged, this, &WorkspaceView::showLens);
    // Only the pane on show answers the Find command.
    connect(&parts_.navigation, &NavigationState::focusEvidenceSearchRequested, this, [this] {
        // Only a visible view takes focus, so a hidden workspace does not take the Find shortcut
        // from the pane on show.
        if (isVisible()) qevkitui::focusInView(search_, Qt::ShortcutFocusReason);
    });
    // The initial fill uses the same steps as snapshotChanged. showLens comes last, because it
    // decides whether the evidence page or a lens is visible.
    renderHeader();
    renderTabs();
    renderToolbar();
    renderTabContent();
    provenance_->present(snapshot());
    telemetry_->present(snapshot().telemetry);
    showLens();
}

WorkspaceView::~WorkspaceView() {
    // Clearing the callbacks first means a controller change fired during teardown cannot reach
    // renderResearchViews on a view that is being destroyed.
    collections_->setChanged({});
    savedSearches_->setChanged({});
    researchRuns_->setChanged({});
}

QWidget* WorkspaceView::splitView() const { return split_; }

// Focus events on the search field repaint the header so the bar's outline changes colour.
bool WorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    // The search bar's outline follows the field's focus.
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) renderHeader();
    // The base result is returned, so the focus events still reach the field.
    return QWidget::eventFilter(watched, event);
}

const qevkit::WorkspaceSnapshot& WorkspaceView::snapshot() const { return parts_.state.snapshot(); }

void WorkspaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // appeared_ makes the query restore and the initial load run only on the first show, not on
    // every show.
    if (appeared_) return;
    appeared_ = true;
    // A controller handed out again brings its search text back.
    if (view_.query != snapshot().query) {
        // setText does not emit textEdited, so view_.query is updated directly alongside it.
        view_.query = snapshot().query;
        search_->setText(workspaceText(view_.query));
    }
    // Starts the initial data load; the name suggests it does nothing once data is already loaded.
    parts_.data.loadIfNeeded();
}

// Builds the search bar, the titles, the busy indicator and the research message line. It keeps
// pointers to the parts renderHeader changes later.
QWidget* WorkspaceView::makeHeader() {
    const auto& l10n = viewText();
    auto* header = new QWidget(this);
    header->setObjectName("workspace-header");
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(12);

    searchBar_ = new WorkspacePlate(workspaceColor(Theme::workspaceCanvas),
                                    workspaceColor(Theme::workspaceCanvasBorder), 10, header);
    searchBar_->setObjectName("workspace-search-bar");
    searchBar_->setFixedHeight(48);
    auto* bar = new QHBoxLayout(searchBar_);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->setSpacing(12);
    bar->addWidget(new WorkspaceSymbol("magnifyingglass", Theme::vantorMuted, 17, searchBar_));
    search_ = new QLineEdit(searchBar_);
    search_->setObjectName("workspace-search");
    search_->setFrame(false);
    search_->setPlaceholderText(workspaceText(l10n.t("vl.workspace.searchIndexedEvidence")));
    search_->setAccessibleName(workspaceText(l10n.t("vl.workspace.searchIndexedEvidence2")));
    search_->setFont(qevkitui::kitFont(qevkit::FontStyle{15}));
    QPalette fieldPalette = search_->palette();
    fieldPalette.setColor(QPalette::Base, workspaceColor(Theme::workspaceCanvas));
    search_->setPalette(fieldPalette);
    // The filter is what drives eventFilter's outline repaint on focus in and focus out.
    search_->installEventFilter(this);
    // textEdited fires only for user edits, so typing only records the query. A search runs on
    // Return through submitSearch, not on every keystroke.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { view_.query = text.toStdString(); });
    connect(search_, &QLineEdit::returnPressed, this, &WorkspaceView::submitSearch);
    bar->addWidget(search_, 1);
    auto* hint = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle),
                                    workspaceColor(Theme::workspaceCanvasBorder), 6, searchBar_);
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(8, 4, 8, 4);
    // A fixed hint of the shortcut; it is not localized.
    auto* keys = workspaceLabel("Ctrl+F", Theme::monoSmall, Theme::vantorMuted, hint);
    keys->setObjectName("workspace-search-key-hint");
    keys->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hintRow->addWidget(keys);
    bar->addWidget(hint, 0, Qt::AlignVCenter);
    column->addWidget(searchBar_);

    auto* titleRow = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(
        workspaceLabel(l10n.t("vl.workspace.evidenceAtlas"), Theme::overline, Theme::vantorMuted, header));
    titles->addWidget(
        workspaceLabel(l10n.t("vl.workspace.observedEvidence"), Theme::display, Theme::vantorInk, header));
    // description_ starts empty; renderHeader fills it from the snapshot.
    description_ = workspaceLabel("", Theme::bodyDesktop, Theme::vantorMuted, header, 2);
    description_->setObjectName("workspace-project-description");
    titles->addWidget(description_);
    titleRow->addLayout(titles, 1);
    titleRow->addSpacing(16);
    progress_ = new QProgressBar(header);
    progress_->setObjectName("workspace-loading-indicator");
    // A 0 to 0 range makes the bar an indeterminate busy indicator; renderHeader shows it only
    // while the snapshot is loading.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(60, 6);
    progress_->setAccessibleName(workspaceText(l10n.t("vl.workspace.loadingIndexedEvidence")));
    titleRow->addWidget(progress_, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    // researchMessage_ is hidden by renderHeader until a research run leaves a message in view_.
    researchMessage_ = workspaceLabel("", Theme::monoSmall, Theme::vantorMuted, header, 2);
    researchMessage_->setObjectName("workspace-research-message");
    column->addWidget(researchMessage_);
    return header;
}

// Adds one menu action per ResearchLens entry; triggering an action asks router_ to switch to that
// lens. The button's own text and width are not set here; showLens sets them each time the lens
// changes.
QWidget* WorkspaceView::makeLensBar() {
    const auto& l10n = viewText();
    auto* outer = new QWidget(this);
    auto* row = ruledBar(outer, "workspace-lens-bar", l10n.t("vl.workspace.researchLenses"), 8, 12);
    row->addWidget(workspaceLabel(l10n.t("vl.evidence.lens"), qevkit::FontStyle{10, qevkit::FontWeight::semibold},
                                  Theme::vantorMuted, outer));
    lensMenuButton_ = new QToolButton(outer);
    lensMenuButton_->setObjectName("workspace-lens-menu");
    lensMenuButton_->setPopupMode(QToolButton::InstantPopup);
    lensMenuButton_->setFont(qevkitui::kitFont(Theme::label));
    auto* menu = new QMenu(lensMenuButton_);
    for (const auto& entry : enumNames(ResearchLens{})) {
        const ResearchLens lens = entry.value;
        auto* action = menu->addAction(workspaceText(WorkspaceViewModel::lensTitle(lens)));
        // Object names come from the enum's raw names, for example workspace-lens- followed by
        // that lens's raw name.
        action->setObjectName(workspaceText("workspace-lens-" + std::string(entry.raw)));
        action->setToolTip(
            workspaceText(l10n.t("vl.evidence.lensA11y", {{"title", WorkspaceViewModel::lensTitle(lens)},
                                                          {"subtitle", WorkspaceViewModel::lensSubtitle(lens)}})));
        connect(action, &QAction::triggered, this, [this, lens] { router_.setLens(lens); });
    }
    lensMenuButton_->setMenu(menu);
    row->addWidget(lensMenuButton_);
    auto* tagline = workspaceLabel(l10n.t("vl.workspace.evidenceCollectionsSavedSearchesResearch"),
                                   qevkit::FontStyle{11}, Theme::vantorMuted, outer, 0);
    tagline->setObjectName("workspace-lens-tagline");
    row->addWidget(tagline, 1);
    return outer;
}

// Adds one checkable button per WorkspaceProjectTab, in enumNames order. renderTabs matches
// buttons to tabs by index, so that order must stay the same in both places.
QWidget* WorkspaceView::makeProjectTabs() {
    const auto& l10n = viewText();
    auto* strip = new QWidget(this);
    auto* row = ruledBar(strip, "workspace-project-tabs", l10n.t("vl.workspace.projectWorkspaceTabs"), 8, 4);
    projectName_ = workspaceLabel("", Theme::label, Theme::vantorMuted, strip);
    projectName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A long project name is capped at 150 pixels so it cannot push the tab buttons off the bar.
    projectName_->setMaximumWidth(150);
    row->addWidget(projectName_);
    for (const auto& entry : qevkit::enumNames(qevkit::WorkspaceProjectTab{})) {
        auto* button = viewToolButton(qevkit::title(entry.value), "workspace-tab-" + std::string(entry.raw), strip);
        button->setCheckable(true);
        const auto tab = entry.value;
        // Switching tabs changes only local view state and rebuilds the tab strip and tab content;
        // it asks parts_.data for nothing.
        connect(button, &QToolButton::clicked, this, [this, tab] {
            view_.projectTab = tab;
            renderTabs();
            renderTabContent();
        });
        tabButtons_.push_back(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    return strip;
}

// Builds the result summary, the list/graph switch, the add-to-collection menu and the research
// button. The menu is refilled each time it is about to open, so it reflects the current selection
// and collections. The research button's text, enabled state and tooltip all come from
// renderToolbar.
QWidget* WorkspaceView::makeToolbar() {
    const auto& l10n = viewText();
    auto* toolbar = new QWidget(this);
    auto* row = ruledBar(toolbar, "workspace-evidence-toolbar", "", 12, 8);
    summary_ = workspaceLabel("", Theme::bodyDesktop, Theme::vantorMuted, toolbar, 0);
    summary_->setObjectName("workspace-result-summary");
    row->addWidget(summary_, 1);
    auto* segments = new QWidget(toolbar);
    segments->setObjectName("workspace-evidence-view");
    segments->setAccessibleName(workspaceText(l10n.t("vl.workspace.evidenceView")));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    listButton_ = viewToolButton(l10n.t("vl.workspace.list"), "workspace-evidence-view-list", segments);
    graphButton_ = viewToolButton(l10n.t("vl.workspace.graph"), "workspace-evidence-view-graph", segments);
    // The two buttons are checkable but not grouped. A click on the checked button unchecks it,
    // and the renderToolbar in each click handler then re-checks whichever button matches
    // view_.presentation.
    for (auto* button : {listButton_, graphButton_}) {
        button->setCheckable(true);
        segmentRow->addWidget(button);
    }
    connect(listButton_, &QToolButton::clicked, this, [this] {
        view_.presentation = qevkit::WorkspaceEvidencePresentation::list;
        renderToolbar();
        renderTabContent();
    });
    connect(graphButton_, &QToolButton::clicked, this, [this] {
        view_.presentation = qevkit::WorkspaceEvidencePresentation::graph;
        renderToolbar();
        renderTabContent();
    });
    // A fixed width keeps the two segments the same size whatever their localized titles.
    segments->setFixedWidth(132);
    row->addWidget(segments);
    filingButton_ = viewToolButton(l10n.t("vl.workspace.addToCollection"), "workspace-add-to-collection", toolbar);
    filingButton_->setPopupMode(QToolButton::InstantPopup);
    filingMenu_ = new QMenu(filingButton_);
    filingMenu_->setObjectName("workspace-add-to-collection-menu");
    filingButton_->setMenu(filingMenu_);
    connect(filingMenu_, &QMenu::aboutToShow, this, &WorkspaceView::renderFilingMenu);
    row->addWidget(filingButton_);
    researchButton_ = workspaceButton("", "workspace-run-research", toolbar, true);
    connect(researchButton_, &QPushButton::clicked, this, &WorkspaceView::runResearch);
    row->addWidget(researchButton_);
    return toolbar;
}

// Rebuilds the lens area each time from router_.lens(). The evidence lens shows evidencePage_ and
// hides the lens area; every other lens does the reverse and gets a fresh lens widget.
void WorkspaceView::showLens() {
    const ResearchLens lens = router_.lens();
    lensMenuButton_->setText(workspaceText(WorkspaceViewModel::lensTitle(lens)));
    // The button width follows the current title plus 36 pixels, so a longer lens title is not
    // clipped.
    lensMenuButton_->setMinimumWidth(lensMenuButton_->fontMetrics().horizontalAdvance(lensMenuButton_->text()) + 36);
    lensMenuButton_->setAccessibleName(
        workspaceText(viewText().t("vl.evidence.lensMenuA11y", {{"title", WorkspaceViewModel::lensTitle(lens)}})));
    // The previous lens widget goes before the switch. For the evidence lens lensWidget_ stays
    // null, and renderResearchViews's cast then yields null.
    clearWorkspaceLayout(lensHost_);
    lensWidget_ = nullptr;
    evidencePage_->setVisible(lens == ResearchLens::evidence);
    lensHost_->parentWidget()->setVisible(lens != ResearchLens::evidence);
    QWidget* host = lensHost_->parentWidget();
    switch (lens) {
        case ResearchLens::evidence: return;
        case ResearchLens::collections:
            lensWidget_ = new ResearchCollectionsLens(
                *collections_, router_,
                [this] {
                    // The lens calls this producer whenever it needs inputs, so it reads the
                    // snapshot at that moment, not the one current when the lens was built.
                    CollectionsLensInputs inputs;
                    const auto& shown = snapshot();
                    inputs.reading = qevkit::ResearchIndexReadingResolver::reading(
                        shown, shown.provenance ? shown.provenance->digest : std::nullopt);
                    inputs.readingExplanation = qevkit::ResearchIndexReadingResolver::explanation(shown);
                    // The notice about a bounded page is only added when there is a reading and
                    // that reading is incomplete.
                    if (inputs.reading && !inputs.reading->isComplete)
                        inputs.boundedPageNotice = viewText().t("vl.research.theEvidenceLensReadsA");
                    return inputs;
                },
                [this](const std::string& id) { selectEvidence(id); }, host);
            break;
        case ResearchLens::savedSearches:
            lensWidget_ = new ResearchSavedSearchesLens(
                *savedSearches_, [this] { return view_.query; },
                [this](const qevkit::ResearchSavedSearch& search) { runSavedSearch(search); }, host);
            break;
        case ResearchLens::researchRuns: lensWidget_ = new ResearchRunsLens(*researchRuns_, host); break;
    }
    // Only reached by the three non-evidence cases, each of which has just set lensWidget_.
    lensHost_->addWidget(lensWidget_);
}

void WorkspaceView::renderResearchViews() {
    renderFilingMenu();
    // Only lens widgets that are ResearchLensFrame are re-rendered; when there is no lens widget,
    // only the filing menu is refreshed.
    if (auto* lens = dynamic_cast<ResearchLensFrame*>(lensWidget_)) lens->render();
}

// The snapshot's selection is copied into view_ only when it differs from the last one seen. A
// selection made locally through selectEvidence therefore stays until the published selection
// changes. For example, if the user picks a and the snapshot still reports b as before, view_
// keeps a.
void WorkspaceView::snapshotChanged() {
    const auto& shown = snapshot();
    const std::optional<std::string> selected =
        shown.selectedEvidence ? std::optional(shown.selectedEvidence->id) : std::nullopt;
    if (selected != lastSelectedID_) {
        lastSelectedID_ = selected;
        view_.selectedEvidenceID = selected;
    }
    renderHeader();
    renderTabs();
    renderToolbar();
    renderTabContent();
    provenance_->present(shown);
    telemetry_->present(shown.telemetry);
    // Only the collections lens is refreshed here, because its inputs producer reads the snapshot;
    // the other lenses do not depend on it.
    if (router_.lens() == ResearchLens::collections) renderResearchViews();
}

// Runs on every snapshot, on focus changes of the search field, and around research runs.
void WorkspaceView::renderHeader() {
    description_->setText(workspaceText(WorkspaceViewModel::projectContextDescription(snapshot())));
    progress_->setVisible(snapshot().state.kind == Kind::loading);
    researchMessage_->setVisible(view_.researchMessage.has_value());
    researchMessage_->setText(workspaceText(view_.researchMessage.value_or("")));
    const bool focused = search_->hasFocus();
    searchBar_->setColors(workspaceColor(Theme::workspaceCanvas),
                          focused ? workspaceColor(Theme::signal, 0.7) : workspaceColor(Theme::workspaceCanvasBorder));
}

void WorkspaceView::renderTabs() {
    // Falls back to the localized project-context text when the snapshot has no project name.
    projectName_->setText(workspaceText(snapshot().projectName.value_or(viewText().t("vl.workspace.projectContext"))));
    const auto tabs = qevkit::enumNames(qevkit::WorkspaceProjectTab{});
    for (std::size_t at = 0; at < tabButtons_.size(); ++at) {
        // Uses the same enumNames order that makeProjectTabs used to create tabButtons_, so index
        // at names the same tab in both.
        const bool selected = tabs[at].value == view_.projectTab;
        tabButtons_[at]->setChecked(selected);
        tabButtons_[at]->setFont(qevkitui::kitFont(
            qevkit::FontStyle{11, selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular}));
    }
}

void WorkspaceView::renderToolbar() {
    summary_->setText(workspaceText(snapshot().resultSummary));
    listButton_->setChecked(view_.presentation == qevkit::WorkspaceEvidencePresentation::list);
    graphButton_->setChecked(view_.presentation == qevkit::WorkspaceEvidencePresentation::graph);
    // The button's face depends on both the snapshot and whether a run from this view is still
    // under way.
    const auto face = WorkspaceViewModel::researchButton(snapshot(), view_.researchRunning);
    researchButton_->setText(workspaceText(face.title));
    researchButton_->setEnabled(face.enabled);
    researchButton_->setToolTip(workspaceText(face.help));
    // Refreshing the filing menu here keeps its enabled state in step with every toolbar render.
    renderFilingMenu();
}

// Rebuilds the add-to-collection menu from scratch. The button's enabled state and help text come
// from the view model, based on whether the collections file is unreadable and whether a filing
// candidate exists. With no candidate the menu holds a single disabled entry. With no collections
// it holds a disabled note followed by the new-collection action.
void WorkspaceView::renderFilingMenu() {
    const auto& l10n = viewText();
    const auto candidate = WorkspaceViewModel::filingCandidate(snapshot(), parts_.now());
    const auto face = WorkspaceViewModel::filingMenu(collections_->isUnreadable(), candidate.has_value());
    filingButton_->setEnabled(face.enabled);
    filingButton_->setToolTip(workspaceText(face.help));
    filingMenu_->clear();
    if (!candidate) {
        filingMenu_->addAction(workspaceText(l10n.t("vl.workspace.selectASourceFirst")))->setEnabled(false);
        return;
    }
    const auto collections = collections_->collections();
    if (collections.empty()) {
        filingMenu_->addAction(workspaceText(l10n.t("vl.workspace.noCollectionsYet")))->setEnabled(false);
    } else {
        for (const auto& collection : collections) {
            auto* action = filingMenu_->addAction(workspaceText(collection.name));
            action->setObjectName(workspaceText("workspace-file-into-" + collection.id));
            // Each action looks up the candidate again when triggered, so it files whatever is
            // selected at that moment, and does nothing if nothing is.
            connect(action, &QAction::triggered, this, [this, id = collection.id] {
                if (const auto member = WorkspaceViewModel::filingCandidate(snapshot(), parts_.now()))
                    collections_->add(*member, id);
            });
        }
        filingMenu_->addSeparator();
    }
    // The new-collection action also looks up the candidate at trigger time and hands it to the
    // router to begin filing.
    auto* fresh = filingMenu_->addAction(workspaceText(l10n.t("vl.workspace.newCollection")));
    fresh->setObjectName("workspace-new-collection");
    connect(fresh, &QAction::triggered, this, [this] {
        if (const auto member = WorkspaceViewModel::filingCandidate(snapshot(), parts_.now()))
            router_.beginFiling(*member);
    });
}

void WorkspaceView::renderTabContent() {
    // Detaching and hiding the shared list first keeps it out of the clearing; only briefContent
    // shows it again.
    tabContent_->removeWidget(evidenceList_);
    evidenceList_->hide();
    clearWorkspaceLayout(tabContent_);
    switch (view_.projectTab) {
        case qevkit::WorkspaceProjectTab::brief: tabContent_->addWidget(briefContent()); break;
        case qevkit::WorkspaceProjectTab::keyQuestions: tabContent_->addWidget(keyQuestions()); break;
        case qevkit::WorkspaceProjectTab::notes: tabContent_->addWidget(notes()); break;
        case qevkit::WorkspaceProjectTab::activity: tabContent_->addWidget(activity()); break;
    }
}

// The graph presentation takes priority over the load state. After it, the checks run in order:
// loading, then error, then no groups. With no groups, emptyList is used when parts_.data has a
// root and noRootState when it does not. Only then is the shared list reset from the snapshot and
// view_, and shown.
QWidget* WorkspaceView::briefContent() {
    QWidget* host = tabContent_->parentWidget();
    if (view_.presentation == qevkit::WorkspaceEvidencePresentation::graph)
        return canvasScroll(graphPresentation(false), "workspace-evidence-graph", host);
    const auto& shown = snapshot();
    if (shown.state.kind == Kind::loading) return loadingState();
    if (shown.state.kind == Kind::error) return errorState(shown.state.message);
    if (shown.groups.empty()) return parts_.data.root() ? emptyList() : noRootState();
    evidenceList_->evidenceModel().reset(shown, view_);
    evidenceList_->show();
    return evidenceList_;
}

// card = true builds the compact plate that emptyList places under its empty message; false builds
// the full graph page. Both draw the chain from the snapshot's graphNodes. The plate starts
// without a parent and is reparented by the layout it is added to.
QWidget* WorkspaceView::graphPresentation(bool card) {
    const auto& l10n = viewText();
    if (card) {
        auto* frame = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle),
                                         workspaceColor(Theme::workspaceCanvasBorder), 10, nullptr);
        frame->setObjectName("workspace-graph-card");
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        auto* top = new QHBoxLayout();
        top->addWidget(new WorkspaceSymbol("point.3.connected.trianglepath.dotted", Theme::vantorInk, 15, frame));
        top->addWidget(workspaceLabel(l10n.t("vl.workspace.evidenceGraph"), Theme::title, Theme::vantorInk, frame), 1);
        auto* sparse =
            workspaceLabel(l10n.t("vl.workspace.sparseSourceMap"), Theme::monoSmall, Theme::vantorMuted, frame);
        sparse->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        top->addWidget(sparse);
        column->addLayout(top);
        column->addWidget(sparseGraphStrip(snapshot().graphNodes, frame));
        return frame;
    }
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(workspaceLabel(l10n.t("vl.workspace.evidenceGraph"), Theme::title, Theme::vantorInk, content));
    column->addWidget(
        workspaceLabel(l10n.t("vl.workspace.aSparseSourceMapOf"), Theme::body, Theme::vantorMuted, content, 0));
    column->addWidget(sparseGraphStrip(snapshot().graphNodes, content));
    column->addStretch(1);
    return content;
}

// Shows an indeterminate bar, a line of text and a four-row skeleton, all inside a canvas scroll.
QWidget* WorkspaceView::loadingState() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* spinner = new QProgressBar(content);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* text = workspaceLabel(viewText().t("vl.workspace.loadingIndexedEvidence2"), Theme::bodyDesktop,
                                Theme::vantorMuted, content);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addWidget(researchLoadingSkeleton(4, content));
    column->addStretch(1);
    return canvasScroll(content, "workspace-loading-state", tabContent_->parentWidget());
}

// The retry button asks for a refresh with the query currently held in view_.
QWidget* WorkspaceView::errorState(const std::string& message) {
    auto* state = new QWidget(tabContent_->parentWidget());
    state->setObjectName("workspace-error-state");
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new WorkspaceSymbol("exclamationmark.triangle", Theme::beacon, 26, state), 0, Qt::AlignHCenter);
    auto* title =
        workspaceLabel(viewText().t("vl.workspace.localEvidenceUnavailable"), Theme::title, Theme::vantorInk, state);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* text = workspaceLabel(message, Theme::bodyDesktop, Theme::vantorMuted, state, 0);
    text->setObjectName("workspace-error-message");
    // The message is added centred with a width of 430.
    addCentredText(column, text, 430);
    auto* retry = workspaceButton(viewText().t("vl.workspace.tryAgain"), "workspace-error-retry", state);
    connect(retry, &QPushButton::clicked, this, [this] { parts_.data.refresh(view_.query); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

// Pairs the empty message with the compact graph card, so the graph's own placeholder also shows
// while no evidence is indexed.
QWidget* WorkspaceView::emptyList() {
    const auto& l10n = viewText();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->setAlignment(Qt::AlignTop);
    auto* empty = researchEmptyPlate({l10n.t("vl.workspace.noIndexedEvidenceYet"),
                                      l10n.t("vl.workspace.typeAQueryInThe"), false, "doc.text.magnifyingglass"},
                                     content);
    empty->setObjectName("workspace-empty-state");
    column->addWidget(empty);
    column->addWidget(graphPresentation(true));
    return canvasScroll(content, "workspace-empty-list", tabContent_->parentWidget());
}

// Shown when the snapshot has no groups and parts_.data reports no root to index.
QWidget* WorkspaceView::noRootState() {
    const auto& l10n = viewText();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setAlignment(Qt::AlignTop);
    auto* empty = researchEmptyPlate({l10n.t("vl.workspace.noRepositoryToIndex"),
                                      l10n.t("vl.workspace.noRepositoryDetail"), false, "questionmark.folder"},
                                     content);
    empty->setObjectName("workspace-no-root-state");
    column->addWidget(empty);
    return canvasScroll(content, "workspace-no-root", tabContent_->parentWidget());
}

// Three fixed, localized question cards; they do not depend on the snapshot.
QWidget* WorkspaceView::keyQuestions() {
    const auto& l10n = viewText();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(workspaceLabel(l10n.t("vl.workspace.keyQuestions2"), Theme::title, Theme::vantorInk, content));
    column->addWidget(
        workspaceLabel(l10n.t("vl.workspace.questionsToResolveFromThe"), Theme::body, Theme::vantorMuted, content, 0));
    for (const char* key : {"vl.evidence.question.bestSource", "vl.evidence.question.supportingReceipt",
                            "vl.evidence.question.recentChange"}) {
        auto* card = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle),
                                        workspaceColor(Theme::workspaceCanvasBorder), 10, content);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        row->addWidget(new WorkspaceSymbol("questionmark.circle", Theme::beacon, 14, card), 0, Qt::AlignTop);
        row->addWidget(workspaceLabel(l10n.t(key), Theme::bodyDesktop, Theme::vantorInk, card, 0), 1);
        column->addWidget(card);
    }
    column->addStretch(1);
    return canvasScroll(content, "workspace-key-questions", tabContent_->parentWidget());
}

// Unlike the other tabs this content is not wrapped in a scroll. It is parented straight to the
// content area, and the stretches above and below centre it vertically.
QWidget* WorkspaceView::notes() {
    const auto& l10n = viewText();
    auto* content = new QWidget(tabContent_->parentWidget());
    content->setObjectName("workspace-notes");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new WorkspaceSymbol("note.text", Theme::vantorMuted, 26, content), 0, Qt::AlignHCenter);
    auto* title = workspaceLabel(l10n.t("vl.workspace.noLocalNotesStored"), Theme::title, Theme::vantorInk, content);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* body = workspaceLabel(l10n.t("vl.workspace.notesWillRemainSeparateFrom"), Theme::bodyDesktop,
                                Theme::vantorMuted, content, 0);
    addCentredText(column, body, 430);
    column->addStretch(1);
    return content;
}

// One row per item, walking every group in order. Each row takes its group's symbol and accent
// colour, and the localized "date unavailable" text stands in when an item has no date.
QWidget* WorkspaceView::activity() {
    const auto& l10n = viewText();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(workspaceLabel(l10n.t("vl.workspace.indexedActivity"), Theme::title, Theme::vantorInk, content));
    column->addWidget(workspaceLabel(l10n.t("vl.workspace.recentTimestampsFromLocalSource"), Theme::body,
                                     Theme::vantorMuted, content, 0));
    for (const auto& group : snapshot().groups) {
        for (const auto& item : group.items) {
            auto* row = new QWidget(content);
            row->setObjectName("workspace-activity-row");
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 8, 0, 8);
            line->setSpacing(12);
            line->addWidget(
                new WorkspaceSymbol(group.systemImage, WorkspaceViewModel::accentColor(group.accent), 15, row));
            auto* texts = new QVBoxLayout();
            texts->setSpacing(4);
            texts->addWidget(workspaceLabel(item.title, Theme::bodyDesktop, Theme::vantorInk, row));
            texts->addWidget(workspaceLabel(item.path, Theme::monoSmall, Theme::vantorMuted, row));
            line->addLayout(texts, 1);
            auto* date = workspaceLabel(item.dateLabel.value_or(l10n.t("vl.workspace.dateUnavailable")),
                                        Theme::monoSmall, Theme::vantorMuted, row);
            date->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            line->addWidget(date);
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    return canvasScroll(content, "workspace-activity", tabContent_->parentWidget());
}

void WorkspaceView::submitSearch() {
    // The field's text is read directly, so text put there by setText is searched even though it
    // never passed through textEdited.
    view_.query = search_->text().toStdString();
    parts_.data.search(view_.query);
}

void WorkspaceView::selectEvidence(const std::string& id) {
    // The local selection is set before the data call. The list is only reset when it is visible;
    // a hidden list is reset the next time briefContent shows it.
    view_.selectedEvidenceID = id;
    parts_.data.selectEvidence(id);
    if (evidenceList_->isVisible()) evidenceList_->evidenceModel().reset(snapshot(), view_);
}

void WorkspaceView::toggleGroup(const std::string& id) {
    // erase returns zero when the id was not collapsed, so the id is then inserted. Each call
    // flips the group: collapsed ids expand and expanded ones collapse.
    if (!view_.collapsedGroupIDs.erase(id)) view_.collapsedGroupIDs.insert(id);
    evidenceList_->evidenceModel().reset(snapshot(), view_);
}

void WorkspaceView::afterSearch(std::function<void()> done) {
    auto& controller = parts_.data.controller();
    // When nothing is loading, done runs at once.
    if (!controller.isLoading()) {
        done();
        return;
    }
    // Once the search under way has published its snapshot: the loading
    // flag drops just after the publication, so it is looked at a turn later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&parts_.state, &WorkspaceState::snapshotChanged, this, [this, connection, done] {
        // Each snapshot published while waiting queues a check for the next turn of the event
        // loop.
        QTimer::singleShot(0, this, [this, connection, done] {
            // The first check that finds loading finished disconnects and clears the shared
            // connection. Later queued checks then see an empty connection and return, so done
            // runs once.
            if (!*connection || parts_.data.controller().isLoading()) return;
            disconnect(*connection);
            *connection = {};
            done();
        });
    });
}

void WorkspaceView::runSavedSearch(const qevkit::ResearchSavedSearch& search) {
    // Only one saved search runs at a time; a request made while one is marked running is ignored.
    if (savedSearches_->runningSearchID()) return;
    savedSearches_->setRunningSearchID(search.id);
    view_.query = search.query;
    search_->setText(workspaceText(search.query));
    // The view switches to the evidence lens so the results of the search are what the user sees.
    router_.setLens(ResearchLens::evidence);
    // busy is sampled before search is called; the search call cannot change it.
    const bool busy = parts_.data.controller().isLoading();
    parts_.data.search(search.query);
    auto record = [this, id = search.id] {
        // The outcome is matched when savedSearchMatchCount gives a count that tests true, and
        // indexUnavailable otherwise; the count is recorded either way.
        const auto count = WorkspaceViewModel::savedSearchMatchCount(snapshot());
        savedSearches_->recordRun(
            id,
            count ? qevkit::ResearchSavedSearchOutcome::matched : qevkit::ResearchSavedSearchOutcome::indexUnavailable,
            count);
        // Clearing the running id is what lets the next saved search start.
        savedSearches_->setRunningSearchID(std::nullopt);
    };
    // A search dropped because another pass runs answers with what is shown.
    if (busy)
        record();
    else
        afterSearch(record);
}

void WorkspaceView::runResearch() {
    // Nothing happens while a run from this view is under way or when the snapshot has no groups.
    if (view_.researchRunning || snapshot().groups.empty()) return;
    view_.researchRunning = true;
    view_.researchMessage.reset();
    // The summary is computed from the digests visible now, before the request, and is recorded
    // with whatever receipt comes back.
    const std::string summary = WorkspaceViewModel::requestSummary(WorkspaceViewModel::visibleDigestCount(snapshot()));
    renderHeader();
    renderToolbar();
    // The callback may arrive after the view is gone; the QPointer turns it into a no-op in that
    // case.
    QPointer<WorkspaceView> self(this);
    parts_.data.runBoundedResearch([self, summary](std::optional<qevkit::AutoResearchReceipt> receipt) {
        if (!self) return;
        auto [message, reason] = WorkspaceViewModel::researchOutcome(receipt);
        self->view_.researchMessage = message;
        self->researchRuns_->record(summary, receipt, reason);
        self->view_.researchRunning = false;
        self->renderHeader();
        self->renderToolbar();
    });
}

QWidget* makeWorkspacePane(AppState& state, QWidget* parent) {
    // The clock is copied into the lambda, so parts_.now keeps reading that clock for as long as
    // the view lives.
    auto clock = state.context().clock;
    return new WorkspaceView(
        {state.workspace(), state.navigation(), state.workspaceData(),
         qevkit::ResearchLocalStore::folder(state.context().paths), [clock] { return clock->now(); }},
        parent);
}

}  // namespace vantorel
