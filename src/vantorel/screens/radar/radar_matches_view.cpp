/*
 * Shows the matches as a list: RadarMatchesModel holds the rows, RadarMatchDelegate paints each
 * one at a fixed height, and RadarMatchesList owns the model and reports clicks. The delegate
 * reads rows straight from the model it was given rather than through data(), so it must be built
 * over the same model instance the list shows, as the list's constructor does. A click emits the
 * row's id and whether it was already selected; nothing here changes the selection itself, so the
 * selected tint changes only when setRows supplies new rows.
 */
#include "vantorel/screens/radar/radar_matches_view.h"

#include <QPainter>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "vantorel/screens/radar/radar_painting.h"

namespace vantorel {

namespace {

// One fixed height per row, shared by the delegate's size hint and the list's size hint.
constexpr int kMatchRowHeight = 64;

// Paints a severity pill at origin and writes its width to *width so that the caller can start the
// heading after it. The box is the text width plus 10 and the font height plus 4; a not-rated pill
// uses the raised chrome fill and muted text, any other a 14% tint and full colour of its
// severity.
void paintMatchPill(QPainter& painter, QPointF origin, const qevkit::RadarPill& pill, const qevkit::RadarChrome& chrome,
                    double* width) {
    const QFont font = qevkitui::kitFont(9, qevkit::FontWeight::bold);
    painter.setFont(font);
    const QString word = radarText(pill.word);
    const double textWidth = painter.fontMetrics().horizontalAdvance(word);
    const QRectF box(origin, QSizeF(textWidth + 10, painter.fontMetrics().height() + 4));
    const bool neutral = pill.severity == qevkit::RadarSeverity::notRated;
    const qevkit::ColorToken color = qevkit::RadarPalette::color(pill.severity);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(neutral ? radarColor(chrome.raised) : radarColor(color, 0.14));
    painter.drawRoundedRect(box, 4, 4);
    if (qevkit::RadarPalette::dashed(pill.severity)) {
        QPen pen(radarColor(qevkit::StateColor::unverified), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the 1-point dashed outline inside the filled box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    painter.setPen(neutral ? radarColor(chrome.muted) : radarColor(color));
    painter.drawText(box, Qt::AlignCenter, word);
    *width = box.width();
}

}  // namespace

void RadarMatchesModel::setRows(std::vector<qevkit::RadarMatchRow> rows) {
    // Resetting around the swap makes attached views drop every old index before the new rows are
    // read.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int RadarMatchesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RadarMatchesModel::data(const QModelIndex& index, int role) const {
    // Any out-of-range or invalid index yields an empty value instead of reading past rows_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return radarText(row.heading);
        case Qt::ToolTipRole: return radarText(row.pointer);
        case idRole: return radarText(row.id);
        case selectedRole: return row.selected;
        default: return {};
    }
}

RadarMatchDelegate::RadarMatchDelegate(const RadarMatchesModel& model, const qevkit::RadarChrome& chrome,
                                       QObject* parent)
    : QStyledItemDelegate(parent), model_(model), chrome_(chrome) {}

// Width follows the view and height is always the fixed row height, which is what lets the list
// use uniform item sizes.
QSize RadarMatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kMatchRowHeight};
}

void RadarMatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto& row = model_.rows()[static_cast<std::size_t>(index.row())];
    painter->save();
    // The bottom point is left out of the row's box for the separator drawn at the end.
    const QRectF box = QRectF(option.rect).adjusted(0, 0, 0, -1);
    if (row.selected) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(radarColor(chrome_.accent, 0.10));
        painter->drawRoundedRect(box, 6, 6);
    }
    // Content sits 6 points in from each side and 8 from the top and bottom; the three text lines
    // start 0, 20 and 35 points below its top.
    const QRectF inner = box.adjusted(6, 8, -6, -8);
    double pillWidth = 0;
    paintMatchPill(*painter, inner.topLeft() + QPointF(0, 1), row.pill, chrome_, &pillWidth);
    // Draws one left-aligned, vertically centred line, elided to the rect's width in the given
    // mode.
    auto line = [&](const QRectF& rect, const std::string& text, double points, const qevkit::ColorToken& color,
                    qevkit::FontWeight weight, bool mono, Qt::TextElideMode elide) {
        painter->setFont(
            qevkitui::kitFont(points, weight, mono ? qevkit::FontDesign::monospaced : qevkit::FontDesign::standard));
        painter->setPen(radarColor(color));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(radarText(text), elide, int(rect.width())));
    };
    // The heading starts 8 points after the pill: with the row at x 0 and a 40-point pill, the
    // heading starts at x 54.
    line(QRectF(inner.left() + pillWidth + 8, inner.top(), inner.width() - pillWidth - 8, 17), row.heading, 13,
         chrome_.ink, qevkit::FontWeight::medium, false, Qt::ElideRight);
    line(QRectF(inner.left(), inner.top() + 20, inner.width(), 14), row.meta, 11, chrome_.muted,
         qevkit::FontWeight::regular, false, Qt::ElideRight);
    // The pointer is monospaced and elided in the middle, so both its start and end stay visible.
    line(QRectF(inner.left(), inner.top() + 35, inner.width(), 13), row.pointer, 10, qevkit::StateColor::observed,
         qevkit::FontWeight::regular, true, Qt::ElideMiddle);
    painter->fillRect(QRectF(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      radarColor(chrome_.line));
    painter->restore();
}

RadarMatchesList::RadarMatchesList(const qevkit::RadarChrome& chrome, QWidget* parent) : QListView(parent) {
    setObjectName("radar-matches-list");
    setModel(&model_);
    setItemDelegate(new RadarMatchDelegate(model_, chrome, this));
    setFrameShape(QFrame::NoFrame);
    // The view's own selection is switched off; the highlight comes only from each row's selected
    // flag.
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent style sheet, this lets the card behind the list show through.
    viewport()->setAutoFillBackground(false);
    setStyleSheet("QListView { background: transparent; }");
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit rowClicked(index.data(RadarMatchesModel::idRole).toString().toStdString(),
                        index.data(RadarMatchesModel::selectedRole).toBool());
    });
}

QSize RadarMatchesList::sizeHint() const {
    // Hints a height of one to eight rows: no rows gives 64, three give 192, and twenty are capped
    // at 512.
    return {400, std::min(8, std::max(1, model_.rowCount())) * kMatchRowHeight};
}

}  // namespace vantorel
