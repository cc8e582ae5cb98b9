/*
 * Paints the source-node chain that WorkspaceViewModel::graphChain picks from the nodes it is
 * given. Each node is a fixed-size rounded card, laid out left to right, with an arrow glyph
 * between each pair of neighbours. When the chain is empty it paints a placeholder instead: a
 * centred glyph over two lines of localized text. The constructor keeps only the chosen nodes in
 * shown_. sizeHint and paintEvent both derive their geometry from the same card and arrow
 * constants, so the hinted size matches what is painted.
 */
#include "vantorel/screens/workspace/workspace_sparse_graph.h"

#include <QPainter>

#include "qevkit-ui/kit/icon_font.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_view_model.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Shared by sizeHint and paintEvent; changing one of these changes both the reported size and the
// drawn layout.
constexpr int kCardWidth = 128;
constexpr int kCardHeight = 82;
constexpr int kArrowWidth = 27;

// Draws the symbol's icon-font codepoint centred in box. A symbol without a glyph is reported and
// nothing is drawn, so its box stays blank. The font and pen are left changed on the painter,
// which is why paintEvent sets its own font and pen again before each piece of text.
void graphGlyph(QPainter& painter, const std::string& symbol, QRectF box, QColor color, int size) {
    const auto glyph = qevkitui::glyphForSymbol(symbol);
    if (!glyph) {
        qevkitui::noteSymbolWithoutGlyph(symbol);
        return;
    }
    QFont font(qevkitui::iconFontFamily());
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph->codepoint, 1));
}

}  // namespace

WorkspaceSparseGraph::WorkspaceSparseGraph(std::vector<qevkit::WorkspaceSnapshot::GraphNode> nodes, QWidget* parent)
    : QWidget(parent) {
    setObjectName("workspace-sparse-graph");
    // Only the nodes graphChain returns in chain.shown are kept, so shownCards and painting count
    // those nodes, not the full input list.
    const auto chain = WorkspaceViewModel::graphChain(nodes);
    shown_ = chain.shown;
    setAccessibleName(workspaceText(chain.accessibleLabel));
    // 130 leaves room for the placeholder's glyph and text. Otherwise the height is one card plus
    // 8 pixels above it (the top offset used in paintEvent) and 8 below.
    setMinimumHeight(shown_.empty() ? 130 : kCardHeight + 16);
}

QSize WorkspaceSparseGraph::sizeHint() const {
    if (shown_.empty()) return {320, 130};
    const int count = static_cast<int>(shown_.size());
    // Cards plus one arrow gap between each pair; for example three cards give 3*128 + 2*27 = 438
    // wide and 82 + 16 = 98 high.
    return {count * kCardWidth + (count - 1) * kArrowWidth, kCardHeight + 16};
}

void WorkspaceSparseGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& l10n = qevkit::L10n::shared();
    if (shown_.empty()) {
        const QRectF area = rect();
        graphGlyph(painter, "point.3.connected.trianglepath.dotted",
                   QRectF(0, area.center().y() - 44, area.width(), 28), workspaceColor(Theme::vantorMuted), 22);
        painter.setFont(qevkitui::kitFont(Theme::label));
        painter.setPen(workspaceColor(Theme::vantorInk));
        painter.drawText(QRectF(0, area.center().y() - 10, area.width(), 18), Qt::AlignCenter,
                         workspaceText(l10n.t("vl.workspace.noSourceMapYet")));
        painter.setFont(qevkitui::kitFont(Theme::body));
        painter.setPen(workspaceColor(Theme::vantorMuted));
        painter.drawText(QRectF(0, area.center().y() + 10, area.width(), 36), Qt::AlignHCenter | Qt::TextWordWrap,
                         workspaceText(l10n.t("vl.workspace.sourceNodesWillAppearWhen")));
        return;
    }
    // x is the left edge of the next item: the first card starts at 0, and every later card is
    // preceded by an arrow that advances x by kArrowWidth.
    double x = 0;
    const double top = 8;
    for (std::size_t at = 0; at < shown_.size(); ++at) {
        if (at > 0) {
            graphGlyph(painter, "arrow.right", QRectF(x, top, kArrowWidth, kCardHeight),
                       workspaceColor(Theme::vantorMuted), 13);
            x += kArrowWidth;
        }
        // The half-pixel inset and one-pixel shrink put the 1-pixel antialiased outline on pixel
        // centres, so it stays inside the card's 128 by 82 slot.
        const QRectF card(x + 0.5, top + 0.5, kCardWidth - 1, kCardHeight - 1);
        painter.setPen(QPen(workspaceColor(Theme::workspaceCanvasBorder), 1));
        painter.setBrush(workspaceColor(Theme::workspaceCanvas));
        painter.drawRoundedRect(card, 6, 6);
        const auto& node = shown_[at];
        graphGlyph(painter, node.systemImage, QRectF(card.left(), card.top() + 8, card.width(), 20),
                   workspaceColor(Theme::signal), 16);
        painter.setFont(qevkitui::kitFont(Theme::body));
        painter.setPen(workspaceColor(Theme::vantorInk));
        // The label is elided to twice the text box's width and then word-wrapped in a
        // 30-pixel-high box, so a long label is cut at roughly the end of two lines.
        painter.drawText(QRectF(card.left() + 8, card.top() + 32, card.width() - 16, 30),
                         Qt::AlignHCenter | Qt::TextWordWrap,
                         painter.fontMetrics().elidedText(workspaceText(node.label), Qt::ElideRight,
                                                          static_cast<int>(card.width() - 16) * 2));
        painter.setFont(qevkitui::kitFont(Theme::monoSmall));
        painter.setPen(workspaceColor(Theme::vantorMuted));
        // The node kind sits in small monospaced type along the card's bottom edge, 18 pixels up
        // from it.
        painter.drawText(QRectF(card.left() + 4, card.bottom() - 18, card.width() - 8, 14), Qt::AlignCenter,
                         workspaceText(node.kind));
        x += kCardWidth;
    }
}

}  // namespace vantorel
