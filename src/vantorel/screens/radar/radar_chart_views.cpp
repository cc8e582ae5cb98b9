/*
 * Four painted charts for the radar screen: a grid of stat tiles, a pulse chart of stacked daily
 * columns with an undated stub, a category-by-project heat grid, and per-category severity bars.
 * Each takes its data whole through a setter and repaints; those whose height depends on the data
 * also call updateGeometry. The geometry helpers columnsAt, columnRect, cellRect and rowAt serve
 * painting as well as clicks and tooltips, so hit tests match what is drawn. All text goes through
 * chartText.
 */
#include "vantorel/screens/radar/radar_chart_views.h"

#include <algorithm>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/radar/radar_painting.h"

namespace vantorel {

namespace {

// Layout sizes in widget units, shared by painting, size hints and hit tests.
constexpr double kTileGap = 12;
constexpr double kHeatLabelWidth = 78;
constexpr double kHeatCellHeight = 28;
constexpr double kHeatGap = 5;
constexpr double kHeatHeaderHeight = 16;
constexpr double kBarsLabelWidth = 118;
constexpr double kBarsTotalWidth = 48;
constexpr double kBarsRowHeight = 30;
constexpr double kBarsGap = 9;

void chartText(QPainter& painter, const QRectF& rect, const std::string& text, double points,
               const qevkit::ColorToken& color, qevkit::FontWeight weight = qevkit::FontWeight::regular,
               int flags = Qt::AlignLeft | Qt::AlignVCenter, bool mono = false) {
    painter.setFont(
        qevkitui::kitFont(points, weight, mono ? qevkit::FontDesign::monospaced : qevkit::FontDesign::standard));
    painter.setPen(radarColor(color));
    // Middle elision keeps both ends of a long text within the rect's width, truncated to whole
    // units.
    const QString shown = painter.fontMetrics().elidedText(radarText(text), Qt::ElideMiddle, int(rect.width()));
    painter.drawText(rect, flags, shown);
}

}  // namespace

RadarTilesView::RadarTilesView(const qevkit::RadarChrome& chrome, QWidget* parent) : QWidget(parent), chrome_(chrome) {
    setObjectName("radar-tiles");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the layout ask heightForWidth for the height the tile rows need.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RadarTilesView::setTiles(std::vector<qevkit::RadarTile> tiles) {
    // Only a change in tile count can change the number of rows at a given width, so geometry is
    // refreshed only then.
    const bool rowsMayChange = tiles.size() != tiles_.size();
    tiles_ = std::move(tiles);
    if (rowsMayChange) updateGeometry();
    update();
}

int RadarTilesView::columnsAt(int width) const {
    // At least 1, so an empty view still has one column and one row, and no division by zero
    // follows.
    const int count = std::max<int>(1, static_cast<int>(tiles_.size()));
    // All tiles go in one row when each can have narrowestTile with 12 between; four tiles need 4
    // × narrowestTile + 36. Otherwise there are at most two columns.
    if (width >= count * narrowestTile + (count - 1) * int(kTileGap)) return count;
    return std::min(count, 2);
}

int RadarTilesView::heightForWidth(int width) const {
    const int count = std::max<int>(1, static_cast<int>(tiles_.size()));
    const int columns = columnsAt(width);
    // Rounds up: 5 tiles in 2 columns make 3 rows, giving 3 × tileHeight + 24.
    const int rows = (count + columns - 1) / columns;
    return rows * tileHeight + (rows - 1) * int(kTileGap);
}

void RadarTilesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (tiles_.empty()) return;
    const int columns = columnsAt(this->width());
    // The width left after the gaps is shared equally among the columns.
    const double width = (this->width() - kTileGap * double(columns - 1)) / double(columns);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const auto& tile = tiles_[i];
        const double column = double(i % std::size_t(columns));
        const double row = double(i / std::size_t(columns));
        // Tile i sits at column i % columns and row i / columns; with 2 columns, tile 3 is at
        // column 1, row 1.
        const QRectF box(column * (width + kTileGap), row * (tileHeight + kTileGap), width, tileHeight);
        paintRadarPanel(painter, box, chrome_.card, chrome_.line, 10);
        const QRectF inner = box.adjusted(16, 14, -16, -14);
        paintRadarSwatch(painter, QPointF(inner.left() + 4, inner.top() + 7), tile.severity);
        chartText(painter, QRectF(inner.left() + 14, inner.top(), inner.width() - 14, 14), tile.word, 10, chrome_.muted,
                  qevkit::FontWeight::semibold);
        chartText(painter, QRectF(inner.left(), inner.top() + 18, inner.width(), 36), tile.value, 28, chrome_.ink,
                  qevkit::FontWeight::semibold, Qt::AlignLeft | Qt::AlignBottom);
        // Fourteen bars, oldest on the left, on the right of the value row.
        const double barsWidth = double(tile.barHeights.size()) * 6 - 2;
        // Bars are 4 wide with a 2 gap, so n bars take 6n − 2 and end at the inner right edge; 14
        // bars take 82.
        double x = inner.right() - barsWidth;
        // Bars grow upward from a baseline 52 below the inner top.
        const double base = inner.top() + 52;
        for (double barHeight : tile.barHeights) {
            paintRadarSegment(painter, QRectF(x, base - barHeight, 4, barHeight), tile.severity);
            x += 6;
        }
        chartText(painter, QRectF(inner.left(), inner.top() + 58, inner.width(), 16), tile.sentence, 11, chrome_.muted);
    }
}

RadarPulseChart::RadarPulseChart(const qevkit::RadarChrome& chrome, QWidget* parent)
    : QWidget(parent), chrome_(chrome) {
    setObjectName("radar-pulse-chart");
}

void RadarPulseChart::setPulse(qevkit::RadarPulse pulse) {
    pulse_ = std::move(pulse);
    update();
}

QRectF RadarPulseChart::columnRect(std::size_t index) const {
    const double undatedWidth = 36;
    // Reserves 36 for the undated column plus 21 more, so the last column ends 11 short of the
    // divider. For width 357, area is 300; 30 columns give a step of 10.1 and columns 7.1 wide.
    const double area = width() - undatedWidth - 21;
    const std::size_t count = std::max<std::size_t>(1, pulse_.columns.size());
    const double step = (area + 3) / double(count);
    return QRectF(double(index) * step, 16, step - 3, chartHeight);
}

void RadarPulseChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (std::size_t i = 0; i < pulse_.columns.size(); ++i) {
        const auto& column = pulse_.columns[i];
        const QRectF box = columnRect(i);
        // A day with no segments shows only a 1-high baseline in the line colour.
        if (column.segments.empty()) {
            painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), radarColor(chrome_.line));
            continue;
        }
        // Bottom up: the last segment (low) sits on the baseline.
        double bottom = box.bottom();
        for (auto segment = column.segments.rbegin(); segment != column.segments.rend(); ++segment) {
            paintRadarSegment(painter, QRectF(box.left(), bottom - segment->height, box.width(), segment->height),
                              segment->severity);
            // A 1-unit gap separates stacked segments.
            bottom -= segment->height + 1;
        }
    }
    // The divider stands 11 left of the undated column.
    const double dividerX = width() - 36 - 11;
    painter.fillRect(QRectF(dividerX, 16, 1, chartHeight), radarColor(chrome_.line));
    const QRectF undated(width() - 36, 16, 36, chartHeight);
    // A 16-wide stub centred in the undated column, as tall as undatedHeight and rising from the
    // bottom. Its value is drawn 18 above its top.
    const QRectF stub(undated.center().x() - 8, undated.bottom() - pulse_.undatedHeight, 16, pulse_.undatedHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(radarColor(qevkit::StateColor::unverified, 0.45));
    painter.drawRoundedRect(stub, 3, 3);
    chartText(painter, QRectF(undated.left(), stub.top() - 18, undated.width(), 14), pulse_.undatedValue, 11,
              chrome_.ink, qevkit::FontWeight::semibold, Qt::AlignCenter);
    // The axis: five day names, then "undated".
    const double axisTop = 16 + chartHeight + 2;
    // Axis labels sit at these column indexes; a label whose column is beyond the column count is
    // skipped. The final axis label is right-aligned to its column's right edge.
    static constexpr std::size_t kAxisPositions[] = {0, 7, 14, 21, 29};
    for (std::size_t i = 0; i < pulse_.axis.size() && i < std::size(kAxisPositions); ++i) {
        if (kAxisPositions[i] >= pulse_.columns.size()) continue;
        const QRectF column = columnRect(kAxisPositions[i]);
        const bool last = i + 1 == pulse_.axis.size();
        const QRectF where =
            last ? QRectF(column.right() - 60, axisTop, 60, 14) : QRectF(column.left(), axisTop, 60, 14);
        chartText(painter, where, pulse_.axis[i], 10, chrome_.muted, qevkit::FontWeight::regular,
                  (last ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, true);
    }
    chartText(painter, QRectF(undated.left() - 8, axisTop, undated.width() + 8, 14),
              qevkit::L10n::shared().t("qev.radar.pulse.undated"), 10, chrome_.muted, qevkit::FontWeight::regular,
              Qt::AlignCenter, true);
}

bool RadarPulseChart::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    for (std::size_t i = 0; i < pulse_.columns.size(); ++i)
        if (columnRect(i).contains(help->pos().x(), columnRect(i).center().y())) {
            QToolTip::showText(help->globalPos(), radarText(pulse_.columns[i].help), this);
            return true;
        }
    // Past width − 36 the undated help shows; elsewhere any tooltip is hidden. Tooltip events are
    // always consumed.
    if (help->pos().x() > width() - 36) {
        QToolTip::showText(help->globalPos(), radarText(pulse_.undatedHelp), this);
        return true;
    }
    QToolTip::hideText();
    return true;
}

RadarHeatGridView::RadarHeatGridView(const qevkit::RadarChrome& chrome, QWidget* parent)
    : QWidget(parent), chrome_(chrome) {
    setObjectName("radar-heat-grid-cells");
    // Mouse tracking is enabled; tooltips are handled in event().
    setMouseTracking(true);
}

void RadarHeatGridView::setGrid(qevkit::RadarHeatGrid grid) {
    grid_ = std::move(grid);
    updateGeometry();
    update();
}

QSize RadarHeatGridView::sizeHint() const {
    const double rows = double(grid_.categories.size());
    // Height is the header plus one cell and gap per category; the preferred width is 400.
    return {400, int(kHeatHeaderHeight + rows * (kHeatCellHeight + kHeatGap))};
}

QRectF RadarHeatGridView::cellRect(std::size_t row, std::size_t column) const {
    const std::size_t columns = std::max<std::size_t>(1, grid_.projects.size());
    // Columns share the width after the label column. Each step includes a gap, so the last cell
    // ends at the right edge. For width 478 and 4 projects, the step is 101.25 and each cell 96.25
    // wide.
    const double step = (width() - kHeatLabelWidth + kHeatGap) / double(columns);
    return QRectF(kHeatLabelWidth + double(column) * step,
                  kHeatHeaderHeight + kHeatGap + double(row) * (kHeatCellHeight + kHeatGap), step - kHeatGap,
                  kHeatCellHeight);
}

// Scans every cell of grid_.rows; a point in a gap or on a label hits nothing.
std::optional<std::pair<std::size_t, std::size_t>> RadarHeatGridView::cellAt(const QPointF& point) const {
    for (std::size_t r = 0; r < grid_.rows.size(); ++r)
        for (std::size_t c = 0; c < grid_.rows[r].size(); ++c)
            if (cellRect(r, c).contains(point)) return std::pair{r, c};
    return std::nullopt;
}

void RadarHeatGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t c = 0; c < grid_.projects.size(); ++c) {
        // Project headers line up with the first row's cells and fill the top 16.
        const QRectF top = cellRect(0, c);
        chartText(painter, QRectF(top.left(), 0, top.width(), kHeatHeaderHeight), grid_.projectWords[c], 10,
                  chrome_.muted, qevkit::FontWeight::regular, Qt::AlignCenter, true);
    }
    for (std::size_t r = 0; r < grid_.rows.size(); ++r) {
        const QRectF first = cellRect(r, 0);
        chartText(painter, QRectF(0, first.top(), kHeatLabelWidth - 6, kHeatCellHeight), grid_.categoryWords[r], 12,
                  chrome_.ink);
        for (std::size_t c = 0; c < grid_.rows[r].size(); ++c) {
            const auto& cell = grid_.rows[r][c];
            const QRectF box = cellRect(r, c);
            painter.setPen(Qt::NoPen);
            // A filled cell uses its palette tint, or the line colour without one, at the cell's
            // intensity. An empty cell uses the raised colour.
            if (cell.count > 0)
                painter.setBrush(cell.tint ? radarColor(qevkit::RadarPalette::color(*cell.tint), cell.intensity)
                                           : radarColor(chrome_.line, cell.intensity));
            else
                painter.setBrush(radarColor(chrome_.raised));
            painter.drawRoundedRect(box, 5, 5);
            if (cell.dashed) {
                QPen pen(radarColor(qevkit::StateColor::unverified), 1);
                pen.setDashPattern({2, 2});
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                // Inset half a unit so the 1-wide dashed stroke stays inside the cell's edge.
                painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            }
            chartText(painter, box, cell.label, 11, cell.count > 0 ? chrome_.ink : chrome_.muted,
                      cell.count > 0 ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular, Qt::AlignCenter,
                      true);
        }
    }
}

void RadarHeatGridView::mouseReleaseEvent(QMouseEvent* event) {
    const auto at = cellAt(event->position());
    if (!at) return;
    const auto& cell = grid_.rows[at->first][at->second];
    // Only cells with a count of at least 1 emit picked.
    if (cell.count >= 1) emit picked(cell.category, cell.project);
}

bool RadarHeatGridView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    if (const auto at = cellAt(help->pos()))
        QToolTip::showText(help->globalPos(), radarText(grid_.rows[at->first][at->second].help), this);
    else
        QToolTip::hideText();
    return true;
}

RadarCategoryBarsView::RadarCategoryBarsView(const qevkit::RadarChrome& chrome, QWidget* parent)
    : QWidget(parent), chrome_(chrome) {
    setObjectName("radar-category-bars");
    setCursor(Qt::PointingHandCursor);
}

void RadarCategoryBarsView::setBars(qevkit::RadarSeverityByCategory bars) {
    bars_ = std::move(bars);
    updateGeometry();
    update();
}

QSize RadarCategoryBarsView::sizeHint() const {
    const double rows = double(bars_.rows.size());
    // Rows of 30 with a 9 gap between them, with no gap after the last; clamped to 0 when there
    // are no rows.
    return {420, int(std::max(0.0, rows * (kBarsRowHeight + kBarsGap) - kBarsGap))};
}

std::optional<std::size_t> RadarCategoryBarsView::rowAt(const QPointF& point) const {
    // Negative y is rejected before the cast to size_t.
    if (point.y() < 0) return std::nullopt;
    // Integer division by 39: y 35 falls in row 0, so a gap counts as the row above it.
    const auto row = std::size_t(point.y() / (kBarsRowHeight + kBarsGap));
    return row < bars_.rows.size() ? std::optional(row) : std::nullopt;
}

void RadarCategoryBarsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double barLeft = kBarsLabelWidth + 10;
    // The bar area stays at least 10 wide, however narrow the widget.
    const double barWidth = std::max(10.0, width() - barLeft - 10 - kBarsTotalWidth);
    for (std::size_t i = 0; i < bars_.rows.size(); ++i) {
        const auto& bar = bars_.rows[i];
        const double top = double(i) * (kBarsRowHeight + kBarsGap);
        // With a basis word, the label takes the top 16 and the basis word sits below it from 17.
        chartText(painter, QRectF(0, top, kBarsLabelWidth, bar.basisWord ? 16 : kBarsRowHeight), bar.word, 12,
                  chrome_.ink, qevkit::FontWeight::medium);
        if (bar.basisWord)
            chartText(painter, QRectF(0, top + 17, kBarsLabelWidth, 13), *bar.basisWord, 10, chrome_.muted);
        double x = barLeft;
        // Bars are 14 tall, centred in the 30-high row, so y is top + 8.
        const double y = top + (kBarsRowHeight - 14) / 2;
        for (const auto& [severity, count] : bar.parts) {
            // Each part's width comes from its count against the shared peak; parts are separated
            // by 1.
            const double w = qevkit::radarBarWidth(count, bars_.peak, barWidth);
            paintRadarSegment(painter, QRectF(x, y, w, 14), severity);
            x += w + 1;
        }
        // A remainder of at least 1 is drawn in the line colour after the severity parts.
        if (bar.rest >= 1) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(radarColor(chrome_.line));
            painter.drawRoundedRect(QRectF(x, y, qevkit::radarBarWidth(bar.rest, bars_.peak, barWidth), 14), 1.5, 1.5);
        }
        chartText(painter, QRectF(width() - kBarsTotalWidth, top, kBarsTotalWidth, kBarsRowHeight), bar.totalText, 11,
                  chrome_.muted, qevkit::FontWeight::regular, Qt::AlignRight | Qt::AlignVCenter, true);
    }
}

void RadarCategoryBarsView::mouseReleaseEvent(QMouseEvent* event) {
    // A click anywhere in a row, label included, picks its category; the pointing-hand cursor
    // covers the whole widget.
    if (const auto row = rowAt(event->position())) emit picked(bars_.rows[*row].category);
}

bool RadarCategoryBarsView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    if (const auto row = rowAt(help->pos()))
        QToolTip::showText(help->globalPos(), radarText(bars_.rows[*row].help), this);
    else
        QToolTip::hideText();
    return true;
}

}  // namespace vantorel
