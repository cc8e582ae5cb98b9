/*
 * Builds the seat-run views of a review: a cell per run, a strip that sets the cells in a grid,
 * and a one-line mini form. Each cell takes its status, facts and summary from SeatRunCopy, and
 * its colour and glyph from the run's seat. The strip rebuilds its grid only when the column count
 * that fits its width changes on resize. Its heightForWidth sums the tallest cell of each row, so
 * a parent layout can size it before the grid is placed.
 */
#include "vantorel/screens/seats/seat_run_strip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/seat_run_copy.h"
#include "qevkit/review/seatviews/seat_finding_copy.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
using qevkit::SeatRunCopy::Status;
using qevkitui::kitText;
using qevkitui::qtext;

namespace {
// The least column width and the spacing used both across and down; columnsFor, place and
// heightForWidth all depend on them.
constexpr int kMinColumn = 200;
constexpr int kGap = 6;
}  // namespace

SeatRunCell::SeatRunCell(const qevkit::SeatRun& run, QWidget* parent) : QWidget(parent), run_(run) {
    setObjectName(qtext("findings-seat-run-" + std::string(rawValue(run.seat))));
    const Status status = qevkit::SeatRunCopy::status(run);
    const auto facts = qevkit::SeatRunCopy::facts(run);
    const auto summary = qevkit::SeatRunCopy::summary(run);
    const qevkit::ColorToken seatColor = qevkit::color(run.seat);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The 3-wide seat bar is drawn at full strength for a run that ran and at 0.35 otherwise,
    // which makes runs that did not run look faded.
    row->addWidget(new seats::Bar(seatColor, run.state.didRun() ? 1 : 0.35, 3));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    row->addLayout(column, 1);

    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(new qevkitui::SymbolView(qtext(std::string(qevkit::glyph(run.seat))), seatColor, 11));
    line->addWidget(kitText(std::string(qevkit::displayName(run.seat)),
                            qevkitui::kitFont(10, qevkit::FontWeight::semibold), seatColor, "seat-run-name"));
    line->addWidget(
        new qevkitui::SymbolView(qtext(status.glyph), status.isFailure ? Theme::alert : Theme::vantorMuted, 11));
    auto* statusText =
        kitText(status.text,
                qevkitui::kitFont(10, status.isFailure ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular),
                status.isFailure ? Theme::alert : Theme::vantorInk, "seat-run-status", 2);
    statusText->setToolTip(qtext(status.help));
    line->addWidget(statusText, 1);
    column->addLayout(line);
    if (facts) {
        auto* factsText =
            kitText(*facts, qevkitui::kitFont(9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced),
                    Theme::vantorMuted, "seat-run-facts");
        column->addWidget(factsText);
    }
    // Without a summary there is no button, and summaryButton_ and summary_ stay null;
    // applySummary checks summary_ for that case.
    if (summary) {
        summaryButton_ = new QPushButton;
        summaryButton_->setObjectName("seat-run-summary");
        summaryButton_->setFlat(true);
        summaryButton_->setCursor(Qt::PointingHandCursor);
        summaryButton_->setStyleSheet("QPushButton { border: none; padding: 0; text-align: left; }");
        auto* inner = new QVBoxLayout(summaryButton_);
        inner->setContentsMargins(0, 0, 0, 0);
        summary_ = kitText(*summary, qevkitui::kitFont(10), Theme::vantorInk, "seat-run-summary-text", 1, 0.8);
        // The label lets mouse events through, so a click anywhere on it reaches the flat button,
        // which toggles the summary.
        summary_->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(summary_);
        connect(summaryButton_, &QPushButton::clicked, this, &SeatRunCell::toggleSummary);
        column->addWidget(summaryButton_);
    }
    setAccessibleName(qtext(qevkit::SeatRunLabel::cell(run)));
    applySummary();
}

QString SeatRunCell::summaryActionName() const {
    return qtext(L10n::shared().t(showSummary_ ? "vl.seat.showOneLine" : "vl.seat.showWholeSummary"));
}

void SeatRunCell::toggleSummary() {
    showSummary_ = !showSummary_;
    applySummary();
}

void SeatRunCell::applySummary() {
    // The description is set before the null check, so a cell without a summary still gets an
    // action name.
    setAccessibleDescription(summaryActionName());
    if (!summary_) return;
    // A limit of 0 lines shows the whole summary, and 1 clamps it to a single line.
    summary_->setMaxLines(showSummary_ ? 0 : 1);
    // While collapsed, the tooltip carries the full summary text; once expanded, it names the way
    // back to one line.
    summaryButton_->setToolTip(showSummary_ ? qtext(L10n::shared().t("vl.seat.showOneLine")) : summary_->text());
    // The minimum height follows the label's height at the button's current width; the floor of 1
    // keeps a button not yet laid out from asking for width 0.
    summaryButton_->setMinimumHeight(summary_->heightForWidth(std::max(1, summaryButton_->width())));
    updateGeometry();
}

void SeatRunCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, qevkitui::tokenColor(qevkit::color(run_.seat), 0.05));
}

SeatRunStrip::SeatRunStrip(const std::vector<qevkit::SeatRun>& runs, QWidget* parent) : QWidget(parent) {
    setObjectName("findings-seat-run-strip");
    setAccessibleName(qtext(L10n::shared().t("vl.seat.runsLabel")));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(kGap);
    grid_->setVerticalSpacing(kGap);
    for (const auto& run : runs) cells_.push_back(new SeatRunCell(run, this));
    // Starts with one column; the first resize replaces it with the count that fits.
    place(1);
}

// Adding one gap to the width lets n columns fit in n × 200 plus n − 1 gaps: 406 gives (406 + 6) /
// 206 = 2, and 405 gives 1.
int SeatRunStrip::columnsFor(int width) { return std::max(1, (width + kGap) / (kMinColumn + kGap)); }

void SeatRunStrip::place(int columns) {
    // The count is clamped between 1 and the number of cells, so a wide strip of 3 cells uses 3
    // columns. An unchanged count returns early, so most resizes leave the grid alone.
    columns = std::max(1, std::min<int>(columns, std::max<std::size_t>(1, cells_.size())));
    if (columns == columns_) return;
    columns_ = columns;
    for (auto* cell : cells_) grid_->removeWidget(cell);
    // Stretch is cleared on every old column first, so going from 3 columns to 2 leaves no
    // stretched, empty third column.
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, 0);
    for (std::size_t i = 0; i < cells_.size(); ++i)
        grid_->addWidget(cells_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns, Qt::AlignTop);
    for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
}

int SeatRunStrip::heightForWidth(int width) const {
    if (cells_.empty()) return 0;
    // This uses the same clamp as place, so the height matches the grid that this width will get.
    const int columns = std::max(1, std::min<int>(columnsFor(width), static_cast<int>(cells_.size())));
    // The width left after the gaps is shared out: 420 across 2 columns gives (420 − 6) / 2 = 207
    // per cell.
    const int cellWidth = (width - (columns - 1) * kGap) / columns;
    int total = 0;
    for (std::size_t start = 0; start < cells_.size(); start += columns) {
        int tallest = 0;
        for (std::size_t i = start; i < std::min(cells_.size(), start + columns); ++i) {
            const QSize hint = cells_[i]->sizeHint();
            tallest = std::max(tallest,
                               cells_[i]->hasHeightForWidth() ? cells_[i]->heightForWidth(cellWidth) : hint.height());
        }
        // A gap is added only between rows, never above the first.
        total += tallest + (start ? kGap : 0);
    }
    return total;
}

void SeatRunStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(columnsFor(width()));
}

SeatRunMini::SeatRunMini(const std::vector<qevkit::SeatRun>& runs, QWidget* parent) : QWidget(parent) {
    setObjectName("findings-seat-run-mini");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const auto& run : runs) {
        auto* item = new QWidget;
        item->setObjectName(qtext("seat-run-mini-" + std::string(rawValue(run.seat))));
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        line->addWidget(new qevkitui::SymbolView(qtext(std::string(qevkit::glyph(run.seat))),
                                                 seats::faded(qevkit::color(run.seat), run.state.didRun() ? 1 : 0.45),
                                                 11));
        line->addWidget(kitText(qevkit::SeatRunCopy::mini(run), qevkitui::kitFont(Theme::monoSmall),
                                run.state.isFailure() ? Theme::alert : Theme::vantorMuted, "seat-run-mini-word"));
        item->setAccessibleName(qtext(qevkit::SeatRunLabel::mini(run)));
        row->addWidget(item);
    }
    row->addStretch(1);
}

}  // namespace vantorel
