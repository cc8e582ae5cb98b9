/*
 * Assembles the radar screen and redraws it from the store each time the bridge emits changed. The
 * constructor builds the search row, filter bar, coverage banner, set-aside line and a content
 * layout holding the hidden results block. render then refreshes each part: it swaps in a state
 * card and skeleton when the content choice changes, fills the results while they are visible, and
 * opens, replaces or drops the inspector to follow the selected row. User actions only write the
 * store's filter or selection; the widgets change on the next render. Show and hide report
 * visibility to the bridge, guarded by onScreen_ so each transition is reported once.
 */
#include "vantorel/screens/radar/radar_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/radar/views/radar_charts.h"
#include "qevkit/radar/views/radar_panels.h"
#include "qevkit/radar/views/radar_words.h"
#include "vantorel/screens/radar/radar_card_frame.h"
#include "vantorel/screens/radar/radar_chart_views.h"
#include "vantorel/screens/radar/radar_filter_bar.h"
#include "vantorel/screens/radar/radar_matches_view.h"
#include "vantorel/screens/radar/radar_panel_views.h"
#include "vantorel/services/radar/radar_store_bridge.h"

namespace vantorel {

namespace {

// Looks the key up in the shared L10n instance.
std::string screenWords(std::string_view key) { return qevkit::L10n::shared().t(key); }

// The pulse card's key: a swatch and a word per stacked severity.
class RadarLegend : public QWidget {
public:
    // One swatch and severity word per stacked severity, in the same order as the skeleton's
    // tiles.
    explicit RadarLegend(const qevkit::RadarChrome& chrome) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        for (qevkit::RadarSeverity severity : qevkit::RadarPalette::stacked) {
            auto* entry = new QHBoxLayout;
            entry->setSpacing(5);
            entry->addWidget(new RadarSwatchView(severity));
            entry->addWidget(radarLabel(qevkit::RadarWords::severity(severity), 12, chrome.muted));
            row->addLayout(entry);
        }
    }
};

}  // namespace

// seenFocus_ is taken before the first render, so a focus request already pending does not steal
// focus when the screen is built. Only later requests focus the search field.
RadarScreen::RadarScreen(RadarStoreBridge& bridge, const qevkit::Clock& clock, qevkit::VantorAccent accent,
                         QWidget* parent)
    : QWidget(parent), bridge_(bridge), clock_(clock), chrome_(qevkit::RadarChrome::of(accent)) {
    setObjectName("radar-screen");
    seenFocus_ = bridge_.store().focusRequest();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("radar-scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Horizontal scrolling is turned off; the column scrolls vertically as needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(28, 20, 28, 24);
    stack->setSpacing(16);
    stack->addWidget(makeSearchRow());
    bar_ = new RadarFilterBar(bridge_.store(), clock_, chrome_);
    stack->addWidget(bar_);
    banner_ = new RadarCoverageBanner(chrome_);
    stack->addWidget(banner_);
    // Said for the run in which the old index was set aside.
    setAside_ = radarLabel({}, 12, chrome_.muted, qevkit::FontWeight::regular, 0);
    setAside_->setObjectName("radar-index-set-aside");
    // The set-aside line is decided once, here. render never touches it, so it reflects the store
    // as it was when the screen was built.
    if (const auto line = qevkit::radarSetAsideLine(bridge_.store().indexSetAside()))
        setAside_->setText(radarText(*line));
    else
        setAside_->hide();
    stack->addWidget(setAside_);
    // While a state widget exists, it sits at index 0 of this layout, above the results block.
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setSpacing(16);
    stack->addLayout(contentLayout_);
    // The results block is built once and kept. render toggles its visibility instead of
    // rebuilding it.
    results_ = makeResults();
    results_->hide();
    contentLayout_->addWidget(results_);
    stack->addStretch(1);
    scroll->setWidget(column);
    // Neither the viewport nor the column fills itself, so the canvas colour from paintEvent shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    row->addWidget(scroll, 1);

    // This 1-pixel rule separates the scroll area from the inspector and is shown only while an
    // inspector exists. The inspector is appended to the row after it.
    rule_ = new QFrame;
    rule_->setObjectName("radar-inspector-rule");
    rule_->setFixedWidth(1);
    rule_->setStyleSheet(QString("background: %1;").arg(radarColor(chrome_.line).name()));
    rule_->hide();
    row->addWidget(rule_);

    // The direct call makes the screen reflect the store before any change is signalled.
    connect(&bridge_, &RadarStoreBridge::changed, this, &RadarScreen::render);
    render();
}

RadarScreen::~RadarScreen() {
    // If the screen is destroyed while still shown, it tells the bridge it is gone, as hideEvent
    // would.
    if (onScreen_) bridge_.setShown(false);
}

// searchRow_ is kept so eventFilter can recolour its border on focus changes.
QWidget* RadarScreen::makeSearchRow() {
    searchRow_ = new RadarPanel(chrome_.card, chrome_.line, 10);
    searchRow_->setObjectName("radar-search-row");
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::review, chrome_.hue, 20));
    search_ = new QLineEdit;
    search_->setObjectName("radar-search");
    search_->setFrame(false);
    search_->setFont(qevkitui::kitFont(13));
    search_->setPlaceholderText(radarText(screenWords("qev.radar.searchPrompt")));
    search_->setStyleSheet("QLineEdit { background: transparent; border: none; }");
    // textEdited fires only for user edits, not for setText. render's own setText therefore does
    // not loop back into setQuery.
    connect(search_, &QLineEdit::textEdited, this, &RadarScreen::setQuery);
    search_->installEventFilter(this);
    row->addWidget(search_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName("radar-search-clear");
    clear_->setAutoRaise(true);
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setAccessibleName(radarText(screenWords("qev.radar.clearSearch")));
    clear_->setToolTip(clear_->accessibleName());
    clear_->hide();
    // clear() does not emit textEdited, so setQuery is called explicitly with empty text.
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_->clear();
        setQuery({});
    });
    row->addWidget(clear_);
    // A static hint styled as a key cap, with a raised fill and a line-coloured border.
    auto* hint = radarLabel("Ctrl+K", 10, chrome_.muted, qevkit::FontWeight::regular, 1, true);
    hint->setObjectName("radar-key-hint");
    hint->setContentsMargins(6, 2, 6, 2);
    hint->setStyleSheet(QString("background: %1; border: 1px solid %2; border-radius: 6px;")
                            .arg(radarColor(chrome_.raised).name(), radarColor(chrome_.line).name()));
    row->addWidget(hint);
    return searchRow_;
}

// Builds the tiles, a chart row (pulse, heat) and a list row (bars, matches) once. The inner
// widgets are kept in members for renderResults to refill.
QWidget* RadarScreen::makeResults() {
    auto* results = new QWidget;
    results->setObjectName("radar-results");
    auto* column = new QVBoxLayout(results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    tiles_ = new RadarTilesView(chrome_);
    column->addWidget(tiles_);

    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    auto* pulseCard =
        new RadarCardFrame(chrome_, screenWords("qev.radar.pulse.title"), screenWords("qev.radar.pulse.subtitle"));
    pulseCard->setObjectName("radar-pulse");
    pulseCard->setAccessory(new RadarLegend(chrome_));
    pulse_ = new RadarPulseChart(chrome_);
    pulseCard->content()->addWidget(pulse_);
    pulseSummary_ = radarLabel({}, 12, chrome_.muted, qevkit::FontWeight::regular, 0);
    pulseSummary_->setObjectName("radar-pulse-summary");
    pulseCard->content()->addSpacing(8);
    pulseCard->content()->addWidget(pulseSummary_);
    pulseCard->setMinimumWidth(380);
    charts->addWidget(pulseCard, 1, Qt::AlignTop);

    auto* heatCard =
        new RadarCardFrame(chrome_, screenWords("qev.radar.heat.title"), screenWords("qev.radar.heat.subtitle"));
    heatCard->setObjectName("radar-heat-grid");
    heat_ = new RadarHeatGridView(chrome_);
    // A picked heat cell replaces the store's filter with radarPicked applied to the current
    // filter. The view updates through the next changed signal.
    connect(heat_, &RadarHeatGridView::picked, this, [this](const std::string& category, const std::string& project) {
        bridge_.store().setFilter(qevkit::radarPicked(bridge_.store().filter(), category, project));
    });
    heatCard->content()->addWidget(heat_);
    hotSpot_ = radarLabel({}, 12, chrome_.ink, qevkit::FontWeight::regular, 0);
    hotSpot_->setObjectName("radar-heat-hot-spot");
    basis_ = radarLabel({}, 11, chrome_.muted, qevkit::FontWeight::regular, 0);
    basis_->setObjectName("radar-heat-basis");
    heatCard->content()->addSpacing(8);
    heatCard->content()->addWidget(hotSpot_);
    heatCard->content()->addWidget(basis_);
    heatCard->content()->addStretch(1);
    heatCard->setMinimumWidth(320);
    heatCard->setMaximumWidth(432);
    charts->addWidget(heatCard, 1);
    column->addLayout(charts);
    // The threshold of 712 is the pulse card's 380 minimum, plus the 12-pixel spacing, plus the
    // heat card's 320 minimum.
    stackCardsWhenNarrow(results, charts, 380 + 12 + 320);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(12);
    auto* barsCard =
        new RadarCardFrame(chrome_, screenWords("qev.radar.bars.title"), screenWords("qev.radar.bars.subtitle"));
    barsCard->setObjectName("radar-severity-by-category");
    bars_ = new RadarCategoryBarsView(chrome_);
    // A bar pick passes only the category to radarPicked.
    connect(bars_, &RadarCategoryBarsView::picked, this, [this](const std::string& category) {
        bridge_.store().setFilter(qevkit::radarPicked(bridge_.store().filter(), category));
    });
    barsCard->content()->addWidget(bars_);
    barsCard->setMinimumWidth(380);
    lists->addWidget(barsCard, 1, Qt::AlignTop);

    // This title is a starting value; renderResults overwrites it with the matches model's title.
    matchesCard_ = new RadarCardFrame(chrome_, screenWords("qev.radar.matches.newest"), std::nullopt);
    matchesCard_->setObjectName("radar-matches");
    matches_ = new RadarMatchesList(chrome_);
    // Clicking the row that is already selected deselects it. Clicking any other row selects that
    // row's id.
    connect(matches_, &RadarMatchesList::rowClicked, this, [this](const std::string& id, bool wasSelected) {
        bridge_.store().select(wasSelected ? std::nullopt : std::optional(id));
    });
    matchesCard_->content()->addWidget(matches_);
    matchesCard_->setMinimumWidth(320);
    matchesCard_->setMaximumWidth(432);
    lists->addWidget(matchesCard_, 1, Qt::AlignTop);
    column->addLayout(lists);
    stackCardsWhenNarrow(results, lists, 380 + 12 + 320);
    return results;
}

// Edits a copy of the current filter, so only the query changes. The clear button is updated at
// once rather than waiting for render.
void RadarScreen::setQuery(const QString& text) {
    auto filter = bridge_.store().filter();
    filter.query = text.toStdString();
    clear_->setVisible(!text.isEmpty());
    bridge_.store().setFilter(filter);
}

void RadarScreen::render() {
    qevkit::RadarStore& store = bridge_.store();
    const QString query = radarText(store.filter().query);
    // Comparing first matters because setText moves the cursor to the end and clears undo. Doing
    // that on every render would disrupt typing.
    if (search_->text() != query) search_->setText(query);
    clear_->setVisible(!query.isEmpty());
    bar_->render();

    // The coverage input is gathered on every render; the banner itself skips re-layout when the
    // resulting model is unchanged.
    qevkit::RadarCoverageModel::Input coverage;
    coverage.snapshot = store.snapshot();
    coverage.ingesting = store.ingesting();
    coverage.lastIngestAt = store.lastIngestAt();
    coverage.failure = store.failure();
    coverage.now = clock_.now();
    banner_->setModel(qevkit::RadarCoverageModel::of(coverage));

    // With no snapshot, the index total passed is 0.
    const auto content = qevkit::RadarContent::choose(store.openError(), store.state(),
                                                      store.snapshot() ? store.snapshot()->indexTotal : 0);
    // State widgets are rebuilt only on the first render or when the content choice changes. They
    // are inserted at index 0 so they sit above the results.
    if (!contentShown_ || content != content_) {
        delete state_;
        state_ = nullptr;
        if (content.kind != qevkit::RadarContent::Kind::results) {
            state_ = new QWidget;
            auto* column = new QVBoxLayout(state_);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            column->addWidget(makeRadarStateCard(chrome_, content));
            if (content.skeleton) column->addWidget(makeRadarSkeleton(chrome_, *content.skeleton));
            contentLayout_->insertWidget(0, state_);
        }
        content_ = content;
        contentShown_ = true;
    }
    results_->setVisible(content_.kind == qevkit::RadarContent::Kind::results);
    // isVisibleTo(this) checks only the chain up to the screen, so results are refreshed even
    // while the screen itself is hidden.
    if (results_->isVisibleTo(this)) renderResults();
    renderInspector();

    // focusRequest works as a counter. Any change since the last one seen focuses the search field
    // exactly once.
    if (store.focusRequest() != seenFocus_) {
        seenFocus_ = store.focusRequest();
        search_->setFocus(Qt::ShortcutFocusReason);
    }
}

void RadarScreen::renderResults() {
    const qevkit::RadarStore& store = bridge_.store();
    // Without a snapshot, every result widget keeps what it last showed.
    if (!store.snapshot()) return;
    const qevkit::RadarSnapshot& snapshot = *store.snapshot();
    const qevkit::TimePoint now = clock_.now();
    tiles_->setTiles(qevkit::radarTiles(snapshot.facets, now));
    // The chart's height is passed in, so the pulse model is computed for the height it will be
    // drawn at.
    auto pulse = qevkit::radarPulse(snapshot.facets, now, RadarPulseChart::chartHeight);
    // The summary is read before the pulse is moved into the chart.
    pulseSummary_->setText(radarText(pulse.summary));
    pulse_->setPulse(std::move(pulse));
    auto grid = qevkit::radarHeatGrid(snapshot.facets);
    hotSpot_->setVisible(grid.hotSpotLine.has_value());
    hotSpot_->setText(radarText(grid.hotSpotLine.value_or("")));
    basis_->setText(radarText(grid.basisLine));
    heat_->setGrid(std::move(grid));
    bars_->setBars(qevkit::radarSeverityByCategory(snapshot.facets));
    auto matches = qevkit::RadarMatches::of(snapshot, store.filter().query, store.selectedRowID());
    // The card's title label is found by its object name and used without a null check, so the
    // card frame must contain a KitText named "radar-card-title".
    matchesCard_->findChild<qevkitui::KitText*>("radar-card-title")->setText(radarText(matches.title));
    matchesCard_->setTrailing(matches.trailing);
    matches_->matches().setRows(std::move(matches.rows));
    // The row count may have changed, so the layout is asked to recompute the list's size.
    matches_->updateGeometry();
}

void RadarScreen::renderInspector() {
    const auto row = bridge_.store().selectedRow();
    if (!row) {
        if (inspector_) {
            inspector_->hide();
            // Hiding takes the inspector off screen at once. deleteLater defers destruction until
            // control returns to the event loop.
            inspector_->deleteLater();
            inspector_ = nullptr;
        }
        inspectedID_.reset();
        rule_->hide();
        return;
    }
    // The same id keeps the current inspector, so it is not rebuilt when that row's content
    // changes under the same id.
    if (inspector_ && inspectedID_ == row->id) return;
    if (inspector_) {
        inspector_->hide();
        inspector_->deleteLater();
    }
    inspector_ = new RadarInspectorView(chrome_, qevkit::RadarInspectorModel::of(*row));
    connect(inspector_, &RadarInspectorView::closeRequested, this, [this] { bridge_.store().select(std::nullopt); });
    // It is appended to the screen's top-level row after the rule, so it sits at the right edge.
    layout()->addWidget(inspector_);
    inspectedID_ = row->id;
    rule_->show();
}

void RadarScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event while already on screen is not reported to the bridge again.
    if (onScreen_) return;
    onScreen_ = true;
    bridge_.setShown(true);
}

void RadarScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!onScreen_) return;
    onScreen_ = false;
    bridge_.setShown(false);
}

// Focus in draws the row's border in the accent colour at 0.7 opacity; focus out restores the line
// colour at full opacity. The event is always passed on, so the field still receives its focus
// events.
bool RadarScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        searchRow_->setLine(focused ? chrome_.accent : chrome_.line, focused ? 0.7 : 1.0);
    }
    return QWidget::eventFilter(watched, event);
}

void RadarScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), radarColor(chrome_.canvas));
}

}  // namespace vantorel
