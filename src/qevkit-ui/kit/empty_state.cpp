/*
 * Builds the placeholder a view shows when it has nothing to show: a vertical column holding an
 * icon disc, a title, a body text and, only when a label and an action are both given, a row of
 * buttons. Equal stretches above and below the column keep its content in the middle of whatever
 * height it gets. FitRow places its items by hand. Its size hints and heightForWidth report the
 * side-by-side height when the width reaches the sum of the item widths plus gaps, and the stacked
 * height otherwise. Its resizeEvent places the items by the same test, so the reported height and
 * the placement agree.
 */
#include "qevkit-ui/kit/empty_state.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {
namespace {

// Gap between items placed side by side; kStackGap is the gap between stacked items.
constexpr int kRowGap = 10;
constexpr int kStackGap = 8;

// The 56-point disc in the signal colour with the symbol on it.
class IconDisc : public QWidget {
public:
    // A fixed 56 by 56 widget with a 28-point symbol centred in a layout that has no margins; the
    // disc itself is drawn in paintEvent.
    IconDisc(const QString& symbol, QWidget* parent) : QWidget(parent) {
        setFixedSize(56, 56);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* glyph = new SymbolView(symbol, qevkit::Theme::signal, 28, this);
        glyph->setObjectName("icon");
        layout->addWidget(glyph, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The whole widget rect is filled as an ellipse in the signal colour at 10% opacity, so
        // the disc is as large as the widget.
        painter.setBrush(tokenColor(qevkit::Theme::signal, 0.10));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

// Each item is reparented to the row and positioned by hand with no layout. Turning on
// height-for-width in the policy makes enclosing layouts call heightForWidth, so the row grows
// when it has to stack.
FitRow::FitRow(QList<QWidget*> items, QWidget* parent) : QWidget(parent), items_(std::move(items)) {
    for (QWidget* item : items_) item->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Adds up the item widths and puts one gap between each pair: items 120 and 90 wide give 120 + 90
// + 10 = 220. A single item gives its own width, and an empty row gives 0.
int FitRow::idealWidth() const {
    int width = 0;
    for (const QWidget* item : items_) width += item->sizeHint().width();
    return width + kRowGap * std::max<int>(0, static_cast<int>(items_.size()) - 1);
}

QSize FitRow::sizeHint() const { return QSize(idealWidth(), heightForWidth(idealWidth())); }

// The widest single item. With two or more items this is below the ideal width, so the height
// reported here is the stacked one.
QSize FitRow::minimumSizeHint() const {
    int width = 0;
    for (const QWidget* item : items_) width = std::max(width, item->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

// At or above the ideal width the height is that of the tallest item. Below it the heights are
// summed with kStackGap between them: two 30-high buttons give 30 + 30 + 8 = 68.
int FitRow::heightForWidth(int width) const {
    int height = 0;
    if (width >= idealWidth()) {
        for (const QWidget* item : items_) height = std::max(height, item->sizeHint().height());
        return height;
    }
    for (const QWidget* item : items_) height += item->sizeHint().height();
    return height + kStackGap * std::max<int>(0, static_cast<int>(items_.size()) - 1);
}

void FitRow::arrange(int width) {
    // Uses the same test as heightForWidth, so the items are placed in the mode whose height was
    // reported.
    const bool horizontal = width >= idealWidth();
    if (horizontal) {
        // Side by side, centred vertically, the row centred in the width.
        int x = (width - idealWidth()) / 2;
        const int rowHeight = heightForWidth(width);
        for (QWidget* item : items_) {
            const QSize hint = item->sizeHint();
            item->setGeometry(x, (rowHeight - hint.height()) / 2, hint.width(), hint.height());
            x += hint.width() + kRowGap;
        }
    } else {
        // Stacked, each centred horizontally.
        int y = 0;
        for (QWidget* item : items_) {
            const QSize hint = item->sizeHint();
            // A stacked item is squeezed to the width offered rather than overflowing it.
            const int w = std::min(hint.width(), width);
            item->setGeometry((width - w) / 2, y, w, hint.height());
            y += hint.height() + kStackGap;
        }
    }
    // The enclosing layout is asked to query the sizes again only when the row switches between
    // side by side and stacked.
    if (horizontal != horizontal_) {
        horizontal_ = horizontal;
        updateGeometry();
    }
}

void FitRow::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

EmptyState::EmptyState(EmptyStateContent content, QWidget* parent) : QWidget(parent) {
    // The object name falls back to "empty-state". The accessible name reads the title and the
    // body as two sentences.
    setObjectName(content.accessibilityId.value_or("empty-state"));
    setAccessibleName(content.title + ". " + content.bodyText);
    // Expanding, with a zero minimum, so the container can give it any size; the stretches take up
    // any spare height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch(1);

    column->addWidget(new IconDisc(content.icon, this), 0, Qt::AlignHCenter);

    title_ = new KitText(content.title);
    title_->setObjectName("title");
    title_->setFont(kitFont(qevkit::Theme::title));
    title_->setMaxLines(2);
    // The title may shrink to 90% before it is elided and is capped at two lines. The body below
    // is capped at three lines and 360 pixels wide.
    title_->setMinimumScale(0.9);
    title_->setCentered(true);
    column->addWidget(title_, 0, Qt::AlignHCenter);

    body_ = new KitText(content.bodyText);
    body_->setObjectName("body");
    body_->setFont(kitFont(12.5));
    body_->setColor(qevkit::Theme::vantorMuted);
    body_->setMaxLines(3);
    body_->setCentered(true);
    body_->setMaximumWidth(360);
    column->addWidget(body_, 0, Qt::AlignHCenter);

    // A secondary button needs both its own label and its own action, and it appears only
    // alongside a main button.
    if (content.cta && content.action) {
        main_ = new VantorButton(VantorPrimaryButtonStyle{}, *content.cta);
        main_->setObjectName("cta");
        // The lambda holds its own copy of the action, so it does not depend on the content
        // parameter, which goes away when the constructor ends.
        connect(main_, &QAbstractButton::clicked, this, [action = content.action] { action(); });
        QList<QWidget*> items{main_};
        if (content.secondaryCta && content.secondaryAction) {
            second_ = new QPushButton(*content.secondaryCta);
            second_->setObjectName("secondaryCta");
            connect(second_, &QPushButton::clicked, this, [action = content.secondaryAction] { action(); });
            items << second_;
        }
        // FitRow reparents both buttons to itself.
        buttons_ = new FitRow(items);
        buttons_->setObjectName("buttons");
        column->addSpacing(2);
        column->addWidget(buttons_, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

}  // namespace qevkitui
