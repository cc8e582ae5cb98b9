/*
 * Builds the dark telemetry rail that holds a row of metric cells. The constructor sets up a
 * filled strip around a horizontally scrolling container. present() tears down and rebuilds that
 * row from a Telemetry on each call: one cell per metric, with a thin divider between neighbours.
 * telemetryShownValue decides the text each cell shows. fitHeight runs after every rebuild and
 * every resize, so the strip grows by the scroll bar's height only while the cells are wider than
 * the strip.
 */
#include "vantorel/screens/workspace/workspace_telemetry_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/workspace/workspace_parts.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Makes a rail label whose text colour is the theme token at the given opacity, set through the
// palette's WindowText role.
QLabel* railLabel(const std::string& text, const qevkit::FontStyle& style, const qevkit::ColorToken& color,
                  double opacity, QWidget* parent) {
    auto* label = new QLabel(workspaceText(text), parent);
    label->setFont(qevkitui::kitFont(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(color, opacity));
    label->setPalette(palette);
    return label;
}

}  // namespace

// A value, when present, wins whatever the status, so a stale metric that has a value still shows
// it. Without a value, pending gives the dash and every other status gives the localized
// "unavailable" text.
std::string telemetryShownValue(const qevkit::WorkspaceSnapshot::Metric& metric) {
    if (metric.value) return *metric.value;
    if (metric.status == qevkit::WorkspaceSnapshot::Metric::Status::pending) return "—";
    return qevkit::L10n::shared().t("vl.workspace.unavailable");
}

WorkspaceTelemetryStrip::WorkspaceTelemetryStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("workspace-telemetry-strip");
    setAccessibleName(workspaceText(qevkit::L10n::shared().t("vl.workspace.workspaceTelemetry")));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(Theme::workspaceRail));
    setPalette(palette);
    // Starting height only; fitHeight replaces this minimum once the cells exist and the strip has
    // a width.
    setMinimumHeight(58);
    // The seven cells keep their width: a pane narrower than all of them
    // scrolls them sideways instead of cutting the last.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // scroll_ is kept so fitHeight can read the height of its horizontal bar.
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setObjectName("workspace-telemetry-scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget, cells_ stretches to fill a wide viewport. When the viewport is
    // narrower than the row's minimum width, the as-needed horizontal bar appears instead of the
    // cells shrinking.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rail is dark in either appearance, and so is its bar.
    scroll->horizontalScrollBar()->setPalette(qevkitui::ActiveAppearance::palette(qevkit::Appearance::dark));
    // Neither the scroll area nor its viewport paints a background, so the rail colour set on the
    // strip shows through behind the cells.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    cells_ = new QWidget(scroll);
    cells_->setAutoFillBackground(false);
    row_ = new QHBoxLayout(cells_);
    row_->setContentsMargins(16, 0, 16, 0);
    row_->setSpacing(0);
    scroll->setWidget(cells_);
    outer->addWidget(scroll);
}

void WorkspaceTelemetryStrip::present(const qevkit::WorkspaceSnapshot::Telemetry& telemetry) {
    // Removes the previous cells and dividers first; without this, each call would append another
    // full set of cells.
    clearWorkspaceLayout(row_);
    const auto& l10n = qevkit::L10n::shared();
    // metric is a reference into the telemetry argument, so a Cell is only valid while present is
    // running.
    struct Cell {
        const char* key;
        const char* suffix;
        const char* symbol;
        const qevkit::WorkspaceSnapshot::Metric& metric;
    };
    const Cell cells[] = {
        {"vl.evidence.metric.cpu", "cpu", "cpu", telemetry.cpu},
        {"vl.evidence.metric.memory", "memory", "memorychip", telemetry.memory},
        {"vl.evidence.metric.indexSize", "index-size", "externaldrive", telemetry.indexSize},
        {"vl.evidence.metric.query", "query", "clock", telemetry.query},
        {"vl.evidence.metric.bus", "bus", "arrow.triangle.branch", telemetry.eventBusQueueDepth},
        {"vl.evidence.metric.roots", "roots", "folder.badge.gearshape", telemetry.watchRootsCount},
        {"vl.evidence.metric.scan", "scan", "magnifyingglass", telemetry.lastScan},
    };
    // A divider goes before every cell except the first, giving six dividers for the seven cells.
    bool first = true;
    for (const auto& cell : cells) {
        if (!first) {
            auto* divider = new QWidget(cells_);
            // The divider takes 25 pixels of row width and holds a 1-pixel line at x = 12, which
            // sits near its middle.
            divider->setFixedSize(25, 30);
            auto* line = new QWidget(divider);
            line->setGeometry(12, 0, 1, 30);
            line->setAutoFillBackground(true);
            QPalette palette = line->palette();
            palette.setColor(QPalette::Window, qevkitui::tokenColor(Theme::workspaceRailMuted, 0.28));
            line->setPalette(palette);
            row_->addWidget(divider);
        }
        first = false;
        const std::string title = l10n.t(cell.key);
        const std::string value = telemetryShownValue(cell.metric);
        auto* box = new QWidget(cells_);
        box->setObjectName(workspaceText(std::string("workspace-telemetry-") + cell.suffix));
        // Screen readers get the title, the value actually shown, and the metric's detail, or the
        // localized "not sampled" text when there is no detail.
        box->setAccessibleName(workspaceText(l10n.t(
            "vl.evidence.metric.a11y", {{"title", title},
                                        {"value", value},
                                        {"detail", cell.metric.detail.value_or(l10n.t("vl.workspace.notSampled"))}})));
        // This minimum width is what makes the row overflow. Seven cells need at least 7*132 +
        // 6*25 + 32 = 1106 pixels, so a narrower strip scrolls.
        box->setMinimumWidth(132);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* symbol = new qevkitui::SymbolView(QString::fromUtf8(cell.symbol), Theme::workspaceRailMuted, 15, box);
        symbol->setFixedWidth(20);
        line->addWidget(symbol);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        texts->addWidget(railLabel(title, Theme::monoSmall, Theme::workspaceRailMuted, 1, box));
        // A stale metric's value is dimmed to 0.62 opacity; every other status draws at full
        // opacity.
        const double opacity = cell.metric.status == qevkit::WorkspaceSnapshot::Metric::Status::stale ? 0.62 : 1;
        auto* shown =
            railLabel(value, qevkit::FontStyle{12, qevkit::FontWeight::medium, qevkit::FontDesign::monospaced},
                      cell.metric.value ? Theme::workspaceRailInk : Theme::workspaceRailMuted, opacity, box);
        shown->setObjectName("workspace-telemetry-value");
        texts->addWidget(shown);
        if (cell.metric.detail)
            texts->addWidget(railLabel(
                *cell.metric.detail, qevkit::FontStyle{9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced},
                Theme::workspaceRailMuted, 1, box));
        // The text column takes the stretch, so any width a cell has beyond its symbol goes to the
        // text.
        line->addLayout(texts, 1);
        row_->addWidget(box);
    }
    // The trailing stretch keeps the cells packed to the left when the strip is wider than they
    // need.
    row_->addStretch(1);
    fitHeight();
}

void WorkspaceTelemetryStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void WorkspaceTelemetryStrip::fitHeight() {
    constexpr int kRailHeight = 58;
    // Compares the row's minimum width with the strip's current width. For example, 1106 against
    // 1000 scrolls, so the minimum height becomes 58 plus the bar's hinted height; at 1200 wide it
    // stays 58.
    const bool scrolls = row_->minimumSize().width() > width();
    setMinimumHeight(kRailHeight + (scrolls ? scroll_->horizontalScrollBar()->sizeHint().height() : 0));
}

}  // namespace vantorel
