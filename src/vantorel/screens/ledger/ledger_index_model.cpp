/*
 * Serves the ledger's entries to a list view as a model whose rows are the first shown_ entries,
 * and draws each closed row through LedgerLineDelegate. The model words a row's Line only when a
 * role needs it and keeps it in lines_, so the id, open and review roles never word anything.
 * setShown grows or shrinks that visible prefix with matching insert and remove signals, and
 * setOpen keeps the set of opened ids and signals OpenRole for a shown row. The delegate reads
 * OpenRole to skip drawing an opened row, whose index widget then gives the row its height;
 * paintLine is shared with that widget's head.
 */
#include "vantorel/screens/ledger/ledger_index_model.h"

#include <QPen>
#include <QStyle>

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

using qevkit::Theme;

// A null entries handle is replaced by the shared ledger lines, which is what lets every later use
// dereference entries_ without a check.
LedgerIndexModel::LedgerIndexModel(qevkit::LedgerLines entries, std::string timeZone, QObject* parent)
    : QAbstractListModel(parent),
      entries_(entries ? std::move(entries) : qevkit::sharedLedgerLines()),
      timeZone_(std::move(timeZone)) {}

int LedgerIndexModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children, and it has shown_ of them, which setShown
    // keeps at or below the entry count.
    return parent.isValid() ? 0 : static_cast<int>(shown_);
}

// Looks the row up in the mutable cache and words it on first use. The cache is keyed by row
// number, so each row is worded once; the returned reference stays valid after later insertions,
// since unordered_map keeps element references across rehashing.
const qevkit::LedgerViewModel::Line& LedgerIndexModel::line(int row) const {
    auto found = lines_.find(row);
    if (found == lines_.end()) found = lines_.emplace(row, qevkit::LedgerViewModel::line(entry(row), timeZone_)).first;
    return found->second;
}

QVariant LedgerIndexModel::data(const QModelIndex& index, int role) const {
    // Rows at or past shown_ get an empty QVariant, even when an entry exists at that position.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Layout asks only these; the words are made when a line is drawn.
    const qevkit::LedgerEntry& shownEntry = entry(index.row());
    switch (role) {
        case IdRole: return QString::fromStdString(shownEntry.id);
        case OpenRole: return open_.contains(shownEntry.id);
        case HasReviewRole: return shownEntry.reviewID.has_value();
        default: break;
    }
    // Any role not answered above reaches this point and words the row, even a role that ends up
    // answered with an empty value below.
    const auto& shownLine = line(index.row());
    switch (role) {
        // Display and tooltip both carry the whole sentence; the two-line cut happens only in
        // paintLine.
        case Qt::DisplayRole: return QString::fromStdString(shownLine.sentence);
        case Qt::ToolTipRole: return QString::fromStdString(shownLine.sentence);
        case Qt::AccessibleTextRole: return QString::fromStdString(shownLine.accessibilityLabel);
        case Qt::AccessibleDescriptionRole: return QString::fromStdString(shownLine.hint);
        case ObjectNameRole: return QString::fromStdString(shownLine.objectName);
        default: return {};
    }
}

// Clamping first means a request past the end shows every entry. For example, with 10 entries,
// shown_ 3 and a request for 50, shown becomes 10 and rows 3 to 9 are announced.
void LedgerIndexModel::setShown(std::size_t shown) {
    shown = std::min(shown, entries_->size());
    if (shown == shown_) return;
    if (shown > shown_) {
        // shown_ changes between begin and end, so the view sees the old count before the change
        // and the new count after it.
        beginInsertRows({}, static_cast<int>(shown_), static_cast<int>(shown) - 1);
        shown_ = shown;
        endInsertRows();
    } else {
        // Shrinking from 7 to 4 announces rows 4 to 6 as removed.
        beginRemoveRows({}, static_cast<int>(shown), static_cast<int>(shown_) - 1);
        shown_ = shown;
        endRemoveRows();
    }
}

void LedgerIndexModel::setOpen(const std::string& id, bool open) {
    // insert reports false, and erase reports zero, when the set already held the asked state, so
    // a repeated call returns without a signal.
    if (open ? !open_.insert(id).second : open_.erase(id) == 0) return;
    // rowOf searches every entry, so an id beyond the shown prefix, or one not in the ledger at
    // all, changes the set but emits no dataChanged; only OpenRole is named as changed.
    const int row = rowOf(id);
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row), index(row), {OpenRole});
}

// A linear scan from the first entry: the first matching id wins, and -1 means no entry has it.
// Each call walks the whole ledger, not just the shown rows.
int LedgerIndexModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < entries_->size(); ++i)
        if ((*entries_)[i].id == id) return static_cast<int>(i);
    return -1;
}

void LedgerLineDelegate::paintLine(QPainter& p, const QRect& rect, const qevkit::LedgerViewModel::Line& line, bool open,
                                   bool withButton) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The row is inset 12 px at each side and 10 px at top and bottom. The bar, text columns and
    // button all measure from this inner rectangle, except the button's vertical centre, which
    // follows the full row.
    const QRect inner = rect.adjusted(12, 10, -12, -10);
    // The state bar: an outline only for what nobody opened.
    const QRectF bar(inner.left(), inner.top(), 3, std::max(36, inner.height()));
    // The bar is 3 px wide and at least 36 px tall, even in a shorter row. A dashed bar is an
    // outline inset by half a pixel so its 1 px pen falls inside the bar; a solid bar is a plain
    // fill.
    if (line.dashed) {
        QPen pen(qevkitui::tokenColor(line.tone), 1);
        pen.setDashPattern({2, 2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        p.fillRect(bar, qevkitui::tokenColor(line.tone));
    }
    // The button's word comes from openTitle(open). Its width is that word in the button font plus
    // 28 px of padding, so the text column narrows to fit whatever the word is.
    const QString openText = QString::fromStdString(qevkit::LedgerViewModel::openTitle(open));
    const QFont buttonFont = qevkitui::kitFont(12, qevkit::FontWeight::semibold);
    const int buttonWidth = QFontMetrics(buttonFont).horizontalAdvance(openText) + 28;
    // Text starts after the 3 px bar and a 12 px gap, and with a button it stops 12 px short of
    // that button. The width never drops under 10 px, so a very narrow row still has a positive
    // rectangle to elide into.
    const int textLeft = inner.left() + 3 + 12;
    const int textRight = inner.right() - (withButton ? buttonWidth + 12 : 0);
    const int width = std::max(10, textRight - textLeft);
    int y = inner.top();

    QFont overline = qevkitui::kitFont(10, qevkit::FontWeight::semibold);
    p.setFont(overline);
    p.setPen(qevkitui::tokenColor(line.tone));
    const int overlineHeight = QFontMetrics(overline).height();
    p.drawText(QRect(textLeft, y, width, overlineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(overline).elidedText(QString::fromStdString(line.overline), Qt::ElideRight, width));
    y += overlineHeight + 4;

    const QFont sentenceFont = qevkitui::kitFont(12);
    const QFontMetrics sentenceMetrics(sentenceFont);
    p.setFont(sentenceFont);
    p.setPen(qevkitui::tokenColor(Theme::vantorInk));
    // The sentence box is exactly two line spacings tall; boundingRect with word wrap reports how
    // tall the full sentence would be at that width.
    const int twoLines = sentenceMetrics.lineSpacing() * 2;
    QString sentence = QString::fromStdString(line.sentence);
    const QRect sentenceRect(textLeft, y, width, twoLines);
    QRect needed = sentenceMetrics.boundingRect(sentenceRect, Qt::TextWordWrap, sentence);
    // Each pass chops a twentieth of what is left, at least one character, and retries with the
    // ellipsis attached. For example, a 300-character sentence loses 15 characters on the first
    // pass and 14 on the next. The loop also stops at one character, so the ellipsis is appended
    // even then.
    if (needed.height() > twoLines) {
        // Cut at the end of the second line.
        while (sentence.size() > 1 &&
               sentenceMetrics.boundingRect(sentenceRect, Qt::TextWordWrap, sentence + QChar(0x2026)).height() >
                   twoLines)
            sentence.chop(std::max<qsizetype>(1, sentence.size() / 20));
        sentence += QChar(0x2026);
    }
    p.drawText(sentenceRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, sentence);
    // The third line starts a fixed two line spacings down, whether the sentence took one line or
    // two, so every closed row keeps the same layout.
    y += twoLines + 4;

    // The where text is elided in the middle, so both its start and its end stay visible.
    const QFont mono = qevkitui::kitFont(Theme::monoSmall);
    p.setFont(mono);
    p.setPen(qevkitui::tokenColor(Theme::vantorMuted));
    // Not clipped to the font's height: some monospace faces draw "_" below
    // their own descent, and a clipped underscore reads as a space.
    p.drawText(QRect(textLeft, y, width, QFontMetrics(mono).height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
               QFontMetrics(mono).elidedText(QString::fromStdString(line.where), Qt::ElideMiddle, width));

    if (withButton) {
        // The button is 26 px tall, centred on the full row's vertical middle and flush with the
        // inner right edge. Its plate is the sky hue at 16% opacity with 7 px corners, and the
        // word is drawn centred in the full sky hue.
        const QRectF button(inner.right() - buttonWidth, rect.center().y() - 13, buttonWidth, 26);
        QPainterPath plate;
        plate.addRoundedRect(button, 7, 7);
        const qevkit::ColorToken sky = qevkit::color(qevkit::IconHue::sky);
        p.fillPath(plate, qevkitui::tokenColor(sky, 0.16));
        p.setPen(qevkitui::tokenColor(sky));
        p.setFont(buttonFont);
        p.drawText(button, Qt::AlignCenter, openText);
    }
    // Puts back the font, pen, brush and antialiasing hint the caller's painter had before the
    // call.
    p.restore();
}

void LedgerLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // An index from any other model draws nothing, since the Line comes from this model's cache.
    const auto* model = qobject_cast<const LedgerIndexModel*>(index.model());
    if (!model) return;
    painter->save();
    // The 1 px separator on the row's bottom edge is drawn for every row, open or closed, inside
    // its own save and restore so the caller's pen is left as it was.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      qevkitui::tokenColor(Theme::vantorBorder));
    painter->restore();
    // An opened line is drawn by the widget standing in its place.
    if (!index.data(LedgerIndexModel::OpenRole).toBool())
        paintLine(*painter, option.rect, model->line(index.row()), false, true);
    // The keyboard's line: a ring on the line it stands on.
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
        // The ring is drawn after the row and over it, for open rows too: 2 px in from the row's
        // edges, with 6 px corners and a 2 px system-blue pen.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(qevkitui::tokenColor(qevkit::SystemColor::blue), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 6, 6);
        painter->restore();
    }
}

QSize LedgerLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Closed lines share one height, so a long record lays out without measuring text.
    if (index.data(LedgerIndexModel::OpenRole).toBool())
        if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
            if (QWidget* block = view->indexWidget(index)) {
                // The open widget is asked for its height at the viewport's width, and a
                // non-positive answer falls back to its size hint. This path works only when the
                // delegate's parent is the view; otherwise an open row keeps the closed height.
                const int height = block->heightForWidth(view->viewport()->width());
                return {option.rect.width(), height > 0 ? height : block->sizeHint().height()};
            }
    // Every closed row is 84 px, and so is an open row whose view or index widget cannot be found.
    return {option.rect.width(), kLineHeight};
}

}  // namespace vantorel
