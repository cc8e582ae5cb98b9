/*
 * Shows the workspace's evidence as one flat list of group headers and items, painted by hand.
 * WorkspaceEvidenceModel keeps a snapshot and view state and flattens them into rows through
 * WorkspaceViewModel::evidenceRows, which receives the collapsed group ids. Each row indexes a
 * group and, for items, an item within it. WorkspaceEvidenceDelegate reads the row back to paint
 * either a header with badge and chevron or an item card. WorkspaceEvidenceList joins model and
 * delegate and turns a click, or a press by identifier, into groupToggled or evidenceSelected; it
 * changes no state itself and waits for the next reset.
 */
#include "vantorel/screens/workspace/workspace_evidence_list.h"

#include <QPainter>

#include "qevkit-ui/kit/icon_font.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/screens/workspace/workspace_parts.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Fixed row heights in pixels: headers are 58, taller than items at 52, to fit a title and a
// subtitle line.
constexpr int kHeaderHeight = 58;
constexpr int kItemHeight = 52;

void evidenceGlyph(QPainter& painter, const std::string& symbol, QRectF box, QColor color, double size) {
    const auto glyph = qevkitui::glyphForSymbol(symbol);
    // A symbol with no glyph is reported through noteSymbolWithoutGlyph, and its box is left
    // empty.
    if (!glyph) {
        qevkitui::noteSymbolWithoutGlyph(symbol);
        return;
    }
    QFont font(qevkitui::iconFontFamily());
    font.setPixelSize(static_cast<int>(size));
    painter.setFont(font);
    painter.setPen(color);
    // fromUcs4 with length 1 builds the string from the single code point, which may lie outside
    // the 16-bit range.
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph->codepoint, 1));
}

}  // namespace

void WorkspaceEvidenceModel::reset(const qevkit::WorkspaceSnapshot& snapshot, const WorkspaceViewState& state) {
    // Swapping snapshot, state and rows between beginResetModel and endResetModel tells attached
    // views that all earlier indexes are invalid.
    beginResetModel();
    snapshot_ = snapshot;
    state_ = state;
    rows_ = WorkspaceViewModel::evidenceRows(snapshot_, state_.collapsedGroupIDs);
    endResetModel();
}

int WorkspaceEvidenceModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant WorkspaceEvidenceModel::data(const QModelIndex& index, int role) const {
    // Checking against rowCount() rejects indexes left over from before a reset.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& at = rows_[static_cast<std::size_t>(index.row())];
    const auto& group = snapshot_.groups[at.group];
    const auto& l10n = qevkit::L10n::shared();
    if (at.isHeader) {
        // Collapse is looked up in the view state, not stored in the row, so the header's roles
        // follow the state passed to reset.
        const bool collapsed = state_.collapsedGroupIDs.contains(group.id);
        switch (role) {
            case identifierRole: return workspaceText("workspace-group-" + group.id);
            case isHeaderRole: return true;
            case collapsedRole: return collapsed;
            case Qt::DisplayRole: return workspaceText(group.title);
            case Qt::AccessibleTextRole:
                // plural picks the sentence form by item count; for example, a group of 3 items
                // gets the count-3 form with its title filled in.
                return workspaceText(l10n.plural("vl.evidence.groupA11y", static_cast<std::int64_t>(group.items.size()),
                                                 {{"title", group.title}}));
            case Qt::AccessibleDescriptionRole:
                // The description names what a press would do: expand when collapsed, collapse
                // otherwise.
                return workspaceText(l10n.t(collapsed ? "vl.workspace.expandGroup" : "vl.workspace.collapseGroup"));
            default: return {};
        }
    }
    const auto& item = group.items[at.item];
    switch (role) {
        case identifierRole: return workspaceText("workspace-evidence-" + item.id);
        case isHeaderRole: return false;
        // Selection is decided by the view model from state and snapshot, because the view's own
        // selection mode is off.
        case selectedRole: return WorkspaceViewModel::isSelected(item, state_, snapshot_);
        case Qt::DisplayRole: return workspaceText(item.title);
        case Qt::AccessibleTextRole: return workspaceText(item.title + ", " + item.path);
        default: return {};
    }
}

// This is a linear scan comparing identifierRole on every row, so its cost grows with the row
// count; it returns -1 when nothing matches.
int WorkspaceEvidenceModel::rowOf(const QString& identifier) const {
    for (int at = 0; at < rowCount(); ++at)
        if (data(index(at), identifierRole).toString() == identifier) return at;
    return -1;
}

QSize WorkspaceEvidenceDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // As wide as the list shows, never wider.
    return {1, index.data(WorkspaceEvidenceModel::isHeaderRole).toBool() ? kHeaderHeight : kItemHeight};
}

void WorkspaceEvidenceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // The cast relies on this delegate being installed only on views whose model is
    // WorkspaceEvidenceModel, as the list's constructor arranges.
    const auto* model = static_cast<const WorkspaceEvidenceModel*>(index.model());
    const auto& at = model->row(index.row());
    const auto& group = model->snapshot().groups[at.group];
    const QColor accent = workspaceColor(WorkspaceViewModel::accentColor(group.accent));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The row spans the viewport's width rather than option.rect's, because sizeHint reports width
    // 1; without a view it falls back to the option's width.
    const QRectF full(0, option.rect.top(), view ? view->viewport()->width() : option.rect.width(),
                      option.rect.height());
    // The insets are 20 px at the sides and 4 px above and below; for example, a 52 px item row
    // leaves a 44 px tall card.
    const QRectF box = full.adjusted(20, 4, -20, -4);
    if (at.isHeader) {
        // The 34 px disc is centred vertically, so its top is the box centre minus 17.
        const QRectF disc(box.left(), box.center().y() - 17, 34, 34);
        QColor fill = accent;
        fill.setAlphaF(0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(disc);
        evidenceGlyph(*painter, group.systemImage, disc, accent, 17);
        painter->setPen(workspaceColor(Theme::vantorInk));
        painter->setFont(qevkitui::kitFont(Theme::title));
        // The title box starts 12 px after the disc and leaves 140 px at the right for badge and
        // chevron. The subtitle reuses the same box 22 px lower, elided to its width.
        const QRectF text(disc.right() + 12, box.top() + 4, box.width() - 140, 20);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, workspaceText(group.title));
        painter->setPen(workspaceColor(Theme::vantorMuted));
        painter->setFont(qevkitui::kitFont(Theme::body));
        painter->drawText(text.translated(0, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(workspaceText(group.subtitle), Qt::ElideRight,
                                                            static_cast<int>(text.width())));
        // The count badge, then the chevron.
        const QString count = workspaceText(qevkit::L10nFormat::number(static_cast<std::int64_t>(group.items.size()),
                                                                       qevkit::L10nFormat::currentLocale()));
        painter->setFont(qevkitui::kitFont(Theme::label));
        // The badge is the count's advance plus 14 px of padding; for example, a 10 px advance
        // gives 24 px. It ends 28 px before the box's right edge, clearing the 20 px chevron box.
        const double width = painter->fontMetrics().horizontalAdvance(count) + 14;
        const QRectF badge(box.right() - 28 - width, box.center().y() - 9, width, 18);
        QColor badgeFill = accent;
        badgeFill.setAlphaF(0.14);
        painter->setPen(Qt::NoPen);
        painter->setBrush(badgeFill);
        painter->drawRoundedRect(badge, 9, 9);
        painter->setPen(accent);
        painter->drawText(badge, Qt::AlignCenter, count);
        const bool collapsed = index.data(WorkspaceEvidenceModel::collapsedRole).toBool();
        // A collapsed group shows chevron.down and an expanded one chevron.up.
        evidenceGlyph(*painter, collapsed ? "chevron.down" : "chevron.up",
                      QRectF(box.right() - 20, box.center().y() - 10, 20, 20), workspaceColor(Theme::vantorMuted), 14);
    } else {
        const auto& item = group.items[at.item];
        const bool selected = index.data(WorkspaceEvidenceModel::selectedRole).toBool();
        // Items are indented 46 px, the disc's 34 px plus its 12 px gap, so their cards line up
        // with the header title's left edge.
        const QRectF row = box.adjusted(46, 0, 0, 0);
        // A selected item is tinted with its group's accent, at 8% alpha for the fill and 34% for
        // the stroke; others use the canvas fill and border colours.
        QColor fill = selected ? accent : workspaceColor(Theme::workspaceCanvas);
        if (selected) fill.setAlphaF(0.08);
        QColor stroke = selected ? accent : workspaceColor(Theme::workspaceCanvasBorder);
        if (selected) stroke.setAlphaF(0.34);
        painter->setPen(QPen(stroke, 1));
        painter->setBrush(fill);
        // The half-pixel inset centres the 1 px stroke on pixel rows so it draws sharp.
        painter->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        evidenceGlyph(*painter, "doc.text", QRectF(row.left() + 12, row.center().y() - 9, 18, 18),
                      selected ? accent : workspaceColor(Theme::vantorMuted), 15);
        const double textLeft = row.left() + 42;
        // right starts 32 px in, leaving room for the 16 px link glyph drawn 26 px from the edge.
        // A date label moves it further left by the date's width plus a 12 px gap.
        double right = row.right() - 32;
        if (item.dateLabel) {
            painter->setFont(qevkitui::kitFont(Theme::monoSmall));
            const double dateWidth = painter->fontMetrics().horizontalAdvance(workspaceText(*item.dateLabel));
            painter->setPen(workspaceColor(Theme::vantorMuted));
            painter->drawText(QRectF(right - dateWidth, row.top(), dateWidth, row.height()),
                              Qt::AlignRight | Qt::AlignVCenter, workspaceText(*item.dateLabel));
            right -= dateWidth + 12;
        }
        evidenceGlyph(*painter, "arrow.up.right.square", QRectF(row.right() - 26, row.center().y() - 8, 16, 16),
                      workspaceColor(Theme::vantorMuted), 12);
        painter->setFont(qevkitui::kitFont(
            qevkit::FontStyle{12, selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular}));
        painter->setPen(workspaceColor(Theme::vantorInk));
        // Title and path share one width from textLeft to right; for example, a 300 px row with no
        // date gives 300 - 32 - 42 = 226 px.
        const int width = static_cast<int>(right - textLeft);
        painter->drawText(QRectF(textLeft, row.top() + 8, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(workspaceText(item.title), Qt::ElideRight, width));
        painter->setFont(qevkitui::kitFont(Theme::monoSmall));
        painter->setPen(workspaceColor(Theme::vantorMuted));
        painter->drawText(QRectF(textLeft, row.top() + 26, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(workspaceText(item.path), Qt::ElideRight, width));
    }
    painter->restore();
}

WorkspaceEvidenceList::WorkspaceEvidenceList(QWidget* parent) : QListView(parent) {
    setObjectName("workspace-evidence-list");
    setModel(&model_);
    setItemDelegate(new WorkspaceEvidenceDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // With the view's selection off, the highlight comes only from selectedRole in paint.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sizes are not uniform because header and item rows differ in height.
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays items out again on resize, so the viewport-wide rows painted here follow width
    // changes.
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, workspaceColor(Theme::workspaceCanvas));
    setPalette(palette);
    // A click takes the same path as press(), so both emit the same signals.
    connect(this, &QListView::clicked, this, &WorkspaceEvidenceList::pressed);
}

bool WorkspaceEvidenceList::press(const QString& identifier) {
    const int at = model_.rowOf(identifier);
    // An unknown identifier returns false without emitting anything.
    if (at < 0) return false;
    pressed(model_.index(at));
    return true;
}

void WorkspaceEvidenceList::pressed(const QModelIndex& index) {
    if (!index.isValid()) return;
    const auto& at = model_.row(index.row());
    const auto& group = model_.snapshot().groups[at.group];
    // A header emits its group id and an item emits its item id, both converted by workspaceText;
    // collapsing and selecting are left to the receivers.
    if (at.isHeader)
        emit groupToggled(workspaceText(group.id));
    else
        emit evidenceSelected(workspaceText(group.items[at.item].id));
}

}  // namespace vantorel
