/*
 * Provides the history exchange list in three parts. The model copies the filtered exchanges and
 * an optional note out of SessionHistoryState, the delegate paints each row by hand, and the view
 * keeps its selection and the state's selected exchange id in step. The model reloads on each
 * listingChanged signal but resets only when the rows or the note differ. A note takes row 0 and
 * moves every exchange down by one; exchangeAt, rowOf, data and flags all allow for this. The view
 * reselects after each reset or listing change, and syncing_ stops its own selection moves from
 * being written back to the state.
 */
#include "vantorel/screens/history/exchange_list_model.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkit::history::ExchangeRowModel;

ExchangeListModel::ExchangeListModel(SessionHistoryState& history, QObject* parent)
    : QAbstractListModel(parent), history_(history) {
    // This connection is made in the model's constructor, before the view connects its own
    // handler, so on each listingChanged the model has reloaded before the view's followSelection
    // runs.
    connect(&history_, &SessionHistoryState::listingChanged, this, &ExchangeListModel::reload);
    reload();
}

void ExchangeListModel::reload() {
    // The listing also signals a new selection: the rows stay when unchanged.
    auto rows = history_.filteredExchanges();
    if (rows == rows_ && history_.note() == note_) return;
    // The note and rows are swapped together inside one reset, so views never see a note offset
    // that doesn't match the rows.
    beginResetModel();
    note_ = history_.note();
    rows_ = std::move(rows);
    endResetModel();
}

int ExchangeListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Example: three exchanges with a note give 4 rows, the note at row 0.
    return static_cast<int>(rows_.size()) + (note_ ? 1 : 0);
}

const qevkit::history::KestruneExchange* ExchangeListModel::exchangeAt(int row) const {
    // Undoes the note offset: with a note, row 1 maps to rows_[0]. The note row and out-of-range
    // rows give nullptr. The pointer is into rows_ and lasts only until the next reset.
    const int at = row - (note_ ? 1 : 0);
    if (at < 0 || at >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(at)];
}

// Linear scan by id. The result is a view row, so it already includes the note offset.
int ExchangeListModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i) + (note_ ? 1 : 0);
    return -1;
}

QVariant ExchangeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The note row answers only its text roles; every other role, idRole included, gives an empty
    // QVariant.
    if (note_ && index.row() == 0) {
        if (role == noteRole || role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(*note_);
        return {};
    }
    const auto* exchange = exchangeAt(index.row());
    if (!exchange) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(exchange->body);
        // The accessibility label is built from a fresh row model on every call.
        case Qt::AccessibleTextRole: return QString::fromStdString(ExchangeRowModel::of(*exchange).accessibilityLabel);
        case idRole: return QString::fromStdString(exchange->id);
        default: return {};
    }
}

Qt::ItemFlags ExchangeListModel::flags(const QModelIndex& index) const {
    // Enabled but without ItemIsSelectable, so the note row shows but cannot be chosen as a
    // selection.
    if (note_ && index.row() == 0) return Qt::ItemIsEnabled;
    return QAbstractListModel::flags(index);
}

namespace {

// Pixel paddings shared by paint and sizeHint; kBodyLines caps the body preview and fixes the
// height of every exchange row.
constexpr int kRowTop = 6;
constexpr int kRowLeading = 12;
constexpr int kRowTrailing = 8;
constexpr int kRowGap = 6;
constexpr int kBodyLines = 4;

// Draws a badge (capsule, tinted fill and outline) at `x`; its width.
int paintRowBadge(QPainter& p, const QString& text, qevkit::ColorToken color, int x, int centreY) {
    // Text is upper-cased and measured in a 9pt semibold rounded font. The capsule is 14px wider
    // and 6px taller than the text, centred on centreY, with a radius of half its height so the
    // ends are round. Example: text 30px wide and 12px high gives a 44×18 box whose top is centreY
    // − 9.
    QFont font = qevkitui::kitFont(9, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded);
    const QString shown = text.toUpper();
    const QFontMetricsF metrics(font);
    const QRectF box(x, centreY - (metrics.height() + 6) / 2, metrics.horizontalAdvance(shown) + 14,
                     metrics.height() + 6);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(capsule, qevkitui::tokenColor(color, 0.16));
    p.setPen(QPen(qevkitui::tokenColor(color, 0.22), 0.5));
    p.drawPath(capsule);
    p.setFont(font);
    p.setPen(qevkitui::tokenColor(color));
    p.drawText(box, Qt::AlignCenter, shown);
    // The width is returned so the caller can move x past the badge.
    return static_cast<int>(box.width());
}

}  // namespace

void ExchangeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Every return path below restores the painter, so settings don't leak into other rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    if (option.state & QStyle::State_Selected) painter->fillRect(rect, qevkitui::tokenColor(Theme::signal, 0.14));
    const auto* model = qobject_cast<const ExchangeListModel*>(index.model());
    // Note rows are recognised by a non-empty noteRole; exchange rows return nothing for it.
    const QString note = index.data(ExchangeListModel::noteRole).toString();
    if (!note.isEmpty()) {
        painter->setFont(qevkitui::kitFont(11));
        painter->setPen(qevkitui::tokenColor(Theme::beacon));
        painter->drawText(rect.adjusted(kRowLeading, kRowTop, -kRowTrailing, -kRowTop),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, QStringLiteral("ⓘ  ") + note);
        painter->restore();
        return;
    }
    // If the model is not an ExchangeListModel, only the selection tint is drawn.
    const auto* exchange = model ? model->exchangeAt(index.row()) : nullptr;
    if (!exchange) {
        painter->restore();
        return;
    }
    const ExchangeRowModel row = ExchangeRowModel::of(*exchange);
    const QRect inner = rect.adjusted(kRowLeading, kRowTop, -kRowTrailing, -kRowTop);
    const QFont mono = qevkitui::kitFont(Theme::monoSmall);
    const QFontMetrics monoMetrics(mono);
    // The meta line is at least 16px tall so the badge fits even with a short mono font; centreY
    // is its middle.
    const int metaHeight = std::max(monoMetrics.height(), 16);
    const int centreY = inner.top() + metaHeight / 2;
    int x = inner.left();
    x += paintRowBadge(*painter, QString::fromStdString(row.roleLabel), row.roleColor, x, centreY) + kRowGap;
    painter->setFont(mono);
    const QString ts = QString::fromStdString(row.ts);
    const int tsWidth = monoMetrics.horizontalAdvance(ts);
    painter->setPen(qevkitui::tokenColor(qevkit::SystemColor::tertiaryLabel));
    // The timestamp is placed first, right-aligned, so the project and branch get only the space
    // between the badge and the time.
    painter->drawText(QRect(inner.right() - tsWidth, inner.top(), tsWidth, metaHeight), Qt::AlignVCenter, ts);
    const int metaRight = inner.right() - tsWidth - kRowGap;
    // Wide or compact is judged on the full row rect before padding; below kCompactWidth the
    // branch is left out.
    const bool wide = rect.width() >= kCompactWidth;
    QString project = QString::fromStdString(row.project);
    QString branch = wide && row.branch ? QString::fromStdString(*row.branch) : QString();
    // room is 0 when the badge and time already meet. The project gets its natural width plus 2px
    // but never more than room, and is elided at the right when cut. Example: room 120 and a 200px
    // project gives a 120px elided name.
    const int room = std::max(0, metaRight - x);
    const int projectWidth = std::min(monoMetrics.horizontalAdvance(project) + 2, room);
    painter->setPen(qevkitui::tokenColor(Theme::vantorMuted));
    painter->drawText(QRect(x, inner.top(), projectWidth, metaHeight), Qt::AlignVCenter,
                      monoMetrics.elidedText(project, Qt::ElideRight, projectWidth));
    x += projectWidth + kRowGap;
    // The branch takes whatever is left after the project and a gap, and is skipped when nothing
    // is left.
    if (!branch.isEmpty() && x < metaRight) {
        painter->setPen(qevkitui::tokenColor(qevkit::SystemColor::tertiaryLabel));
        painter->drawText(QRect(x, inner.top(), metaRight - x, metaHeight), Qt::AlignVCenter,
                          monoMetrics.elidedText(branch, Qt::ElideRight, metaRight - x));
    }
    const QFont bodyFont = qevkitui::kitFont(Theme::bodyDesktop);
    const QFontMetrics bodyMetrics(bodyFont);
    painter->setFont(bodyFont);
    painter->setPen(qevkitui::tokenColor(Theme::vantorInk));
    const QRect bodyRect(inner.left(), inner.top() + metaHeight + kRowGap, inner.width(),
                         bodyMetrics.lineSpacing() * kBodyLines);
    // Four lines at most, the last one cut at its tail.
    QStringList lines;
    const QString wholeBody = QString::fromStdString(row.body);
    const QStringList paragraphs = wholeBody.split('\n');
    // Wraps by hand. fit starts at the whole remainder and, while too wide, falls back to the last
    // space before it, or by one character when there is no earlier space. A single over-wide
    // character still takes a line because fit is forced to 1. Example: "alpha beta gamma", too
    // wide, becomes "alpha beta", and "gamma" starts the next line. An empty paragraph still gives
    // one empty line, because the do-while runs once.
    for (const QString& paragraph : paragraphs) {
        QString rest = paragraph;
        do {
            if (lines.size() == kBodyLines) break;
            int fit = rest.size();
            while (fit > 0 && bodyMetrics.horizontalAdvance(rest.left(fit)) > inner.width()) {
                const int space = rest.lastIndexOf(' ', fit - 1);
                fit = space > 0 ? space : fit - 1;
            }
            if (fit == 0) fit = 1;
            lines << rest.left(fit);
            rest = rest.mid(fit).trimmed();
        } while (!rest.isEmpty());
        if (lines.size() == kBodyLines) break;
    }
    // Truncation is detected by length: when the joined lines are shorter than the body with its
    // whitespace collapsed, text was left out. The last line then gets " …" appended and is elided
    // to the row width.
    if (lines.size() == kBodyLines && lines.join(' ').size() < wholeBody.simplified().size())
        lines.last() = bodyMetrics.elidedText(lines.last() + QStringLiteral(" …"), Qt::ElideRight, inner.width());
    int y = bodyRect.top();
    // Each line is drawn one body line spacing below the previous, starting just under the meta
    // line.
    for (const QString& line : lines) {
        painter->drawText(QRect(inner.left(), y, inner.width(), bodyMetrics.lineSpacing()), Qt::AlignVCenter, line);
        y += bodyMetrics.lineSpacing();
    }
    painter->restore();
}

QSize ExchangeRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // No width of its own: a row spans the list's width.
    if (!index.data(ExchangeListModel::noteRole).toString().isEmpty()) return {1, 40};
    const QFontMetrics mono(qevkitui::kitFont(Theme::monoSmall));
    const QFontMetrics body(qevkitui::kitFont(Theme::bodyDesktop));
    // Rows are as high as four body lines: uniform, so a long list lays out
    // without measuring every row.
    return {1, kRowTop * 2 + std::max(mono.height(), 16) + kRowGap + body.lineSpacing() * kBodyLines};
}

ExchangeListView::ExchangeListView(SessionHistoryState& history, QWidget* parent)
    : QListView(parent), history_(history), model_(new ExchangeListModel(history, this)) {
    setObjectName("kestrune-exchange-list");
    setModel(model_);
    setItemDelegate(new ExchangeRowDelegate(this));
    // Uniform sizes match the delegate's sizeHint, which is the same for every exchange row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays rows out again when the width changes, so the delegate's wide or compact choice
    // follows the list's width.
    setResizeMode(QListView::Adjust);
    setMinimumWidth(220);
    followHistoryInk(this);
    // A user-driven change of the current row writes its exchange id to the state. The note row
    // and invalid indexes give no exchange and are ignored, and moves made by followSelection are
    // skipped through syncing_.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (syncing_) return;
        const auto* exchange = model_->exchangeAt(current.row());
        if (exchange) history_.setSelectedExchangeId(exchange->id);
    });
    // Both signals lead here: the model resets only when its contents change, while a change of
    // selection alone arrives through listingChanged.
    connect(model_, &QAbstractItemModel::modelReset, this, &ExchangeListView::followSelection);
    connect(&history_, &SessionHistoryState::listingChanged, this, &ExchangeListView::followSelection);
    followSelection();
}

void ExchangeListView::followSelection() {
    // Held for the whole call, because clearing the selection or setting the current index emits
    // currentChanged.
    syncing_ = true;
    const auto& id = history_.selectedExchangeId();
    const int row = id ? model_->rowOf(*id) : -1;
    if (row < 0) {
        // When the selected id is absent from the filtered rows, or there is none, only the view's
        // selection is cleared; the state keeps its id.
        selectionModel()->clear();
    } else {
        const QModelIndex index = model_->index(row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    syncing_ = false;
}

}  // namespace vantorel
