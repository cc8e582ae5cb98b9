/*
 * Shows how each seat's findings held up under the operator's verdicts. QevSeatScorecardStrip asks
 * the scorecard copy for a presentation: when unjudged it shows a single line, otherwise a panel
 * with a header and one QevSeatScorecardRowView per row the copy returns. Each row shows a stripe,
 * glyph, name, rate, a QevSeatVerdictBar, coverage and per-kind tallies, all taken from the copy's
 * functions. The bar keeps its segments and paints them side by side as blocks sized by
 * blockWidths.
 */
#include "vantorel/screens/reviewcards/seat_scorecard_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/reviewcards/card_parts.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
namespace ScorecardCopy = qevkit::QevSeatScorecardCopy;

QevSeatVerdictBar::QevSeatVerdictBar(std::vector<ScorecardCopy::Segment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
    setObjectName("verdict-bar");
    // With no segments the bar is 0 high and takes no vertical space; otherwise it is 3 high.
    setFixedHeight(segments_.empty() ? 0 : 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Each block is fraction × width − 1, which leaves room for the 1-point gap the painter adds after
// it. For example, fractions 0.5 and 0.5 at width 200 give 99 and 99, drawn at x 0 and 100. A
// fraction of 0 gives −1, and that, like a NaN result, is clamped to 0.
std::vector<double> QevSeatVerdictBar::blockWidths(const std::vector<ScorecardCopy::Segment>& segments, double width) {
    std::vector<double> widths;
    for (const auto& segment : segments) {
        const double w = segment.fraction * width - 1;
        widths.push_back(std::isnan(w) || w < 0 ? 0 : w);
    }
    return widths;
}

void QevSeatVerdictBar::paintEvent(QPaintEvent*) {
    if (segments_.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // The capsule clip has a radius of half the height, so the outer ends of the first and last
    // blocks come out rounded.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setClipPath(capsule);
    double x = 0;
    const auto widths = blockWidths(segments_, width());
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        p.fillRect(QRectF(x, 0, widths[i], height()),
                   qevkitui::tokenColor(ScorecardCopy::kindColor(segments_[i].kind)));
        // Each block starts 1 point after the previous one ends. When the fractions sum to 1, the
        // last block stops 1 point short of the right edge.
        x += widths[i] + 1;
    }
}

QevSeatScorecardRowView::QevSeatScorecardRowView(const qevkit::QevSeatScorecardRow& row, QWidget* parent)
    : QWidget(parent) {
    setObjectName(cards::qtext(row.id()));
    // The row colour from rowColor tints the stripe, the glyph and the name; the rate has its own
    // colour from rateColor.
    const qevkit::ColorToken color = ScorecardCopy::rowColor(row);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new seats::Bar(color, 1, 3));
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(4);
    title->addWidget(new qevkitui::SymbolView(cards::qtext(ScorecardCopy::rowGlyph(row)), color, 12));
    title->addWidget(
        cards::kitText(row.name, qevkitui::kitFont(12, qevkit::FontWeight::semibold), color, "scorecard-name"));
    title->addStretch(1);
    title->addSpacing(8);
    title->addWidget(cards::kitText(ScorecardCopy::rate(row.score), qevkitui::kitFont(Theme::monoSmall),
                                    ScorecardCopy::rateColor(row.score), "scorecard-rate"));
    column->addLayout(title);
    column->addWidget(new QevSeatVerdictBar(ScorecardCopy::segments(row.score)));
    auto* tallies = new QHBoxLayout;
    tallies->setSpacing(10);
    tallies->addWidget(cards::kitText(ScorecardCopy::coverage(row.score), qevkitui::kitFont(11), Theme::vantorMuted,
                                      "scorecard-coverage"));
    // One label per tally, named "tally-" plus the kind's raw value, reading the count and then
    // the kind's label, e.g. "3 " followed by the label.
    for (const auto& tally : ScorecardCopy::tallies(row.score)) {
        const std::string name = "tally-" + std::string(qevkit::rawValue(tally.kind));
        tallies->addWidget(cards::kitText(std::to_string(tally.count) + " " + qevkit::label(tally.kind),
                                          qevkitui::kitFont(11), ScorecardCopy::kindColor(tally.kind), name.c_str()));
    }
    tallies->addStretch(1);
    column->addLayout(tallies);
    line->addLayout(column, 1);
    setAccessibleName(cards::qtext(ScorecardCopy::spokenRow(row)));
}

// presentation_ is computed in the initializer, before any layout is built, so presentation()
// reports the same branch the constructor took.
QevSeatScorecardStrip::QevSeatScorecardStrip(const std::vector<qevkit::QevSeatScore>& scores, bool trailComplete,
                                             QWidget* parent)
    : QWidget(parent), presentation_(ScorecardCopy::presentation(scores, trailComplete)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const L10n& l = L10n::shared();
    // The unjudged case returns early: no panel, header or rows are built, and no accessible name
    // is set.
    if (presentation_ == ScorecardCopy::Presentation::unjudged) {
        setObjectName("findings-seat-unjudged");
        outer->addWidget(cards::kitText(l.t("vl.qev.noFindingHasBeenJudged"), qevkitui::kitFont(Theme::body),
                                        qevkit::StateColor::unverified, "findings-seat-unjudged-text", 0));
        return;
    }
    setObjectName("findings-seat-scorecard-strip");
    auto* panel = new seats::Plate({.fill = Theme::vantorPanelElevated, .border = Theme::vantorBorder, .radius = 10});
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);
    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    header->addWidget(cards::kitText(l.t("vl.qev.howEachSeatSFindings"), qevkitui::kitFont(Theme::label),
                                     Theme::vantorInk, "scorecard-header"));
    header->addWidget(cards::kitText(l.t("vl.qev.yourOwnCallsOnThis"), qevkitui::kitFont(Theme::monoSmall),
                                     Theme::vantorMuted, "scorecard-subheader", 0));
    column->addLayout(header);
    const auto rows = ScorecardCopy::rows(scores);
    // When the copy yields no rows, a single "no seat" line takes their place and the loop adds
    // nothing.
    if (rows.empty())
        column->addWidget(cards::kitText(l.t("vl.qev.noSeatHasRaisedA"), qevkitui::kitFont(Theme::body),
                                         Theme::vantorMuted, "findings-seat-no-rows", 0));
    for (const auto& row : rows) column->addWidget(new QevSeatScorecardRowView(row));
    outer->addWidget(panel);
    setAccessibleName(cards::qtext(l.t("vl.qev.howEachSeatSFindings")));
}

}  // namespace vantorel
