/*
 * Builds the common radar card. A column holds a header row above a content layout that callers
 * fill through content(). In the header row, the title and optional subtitle stretch to fill, and
 * a trailing label stays hidden until text is set. stackWhenNarrow attaches a RowDirection helper
 * that switches a box layout between side by side and stacked as the room it has changes.
 */
#include "vantorel/screens/radar/radar_card_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"

namespace vantorel {

RadarCardFrame::RadarCardFrame(const qevkit::RadarChrome& chrome, const std::string& title,
                               const std::optional<std::string>& subtitle, QWidget* parent)
    : RadarPanel(chrome.card, chrome.line, 10, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    header_ = new QHBoxLayout;
    header_->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    title_ = radarLabel(title, 15, chrome.ink, qevkit::FontWeight::semibold);
    title_->setObjectName("radar-card-title");
    titles->addWidget(title_);
    if (subtitle) titles->addWidget(radarLabel(*subtitle, 12, chrome.muted, qevkit::FontWeight::regular, 0));
    header_->addLayout(titles, 1);
    trailing_ = radarLabel({}, 10, chrome.muted, qevkit::FontWeight::regular, 1, true);
    trailing_->setObjectName("radar-card-trailing");
    // Hidden at first; setTrailing shows it only when the text is not empty.
    trailing_->hide();
    header_->addWidget(trailing_, 0, Qt::AlignTop);
    column->addLayout(header_);
    content_ = new QVBoxLayout;
    content_->setSpacing(0);
    column->addLayout(content_, 1);
}

void RadarCardFrame::setTrailing(const std::string& text) {
    trailing_->setText(radarText(text));
    trailing_->setVisible(!text.empty());
}

// Index 1 places the accessory after the titles and before the trailing label. Each call inserts
// at 1, so a later accessory sits before an earlier one.
void RadarCardFrame::setAccessory(QWidget* accessory) { header_->insertWidget(1, accessory, 0, Qt::AlignVCenter); }

QString RadarCardFrame::title() const { return title_->text(); }

namespace {

// Parented to the row layout, so it is deleted with it. It filters events of the owner and, once
// found, of the surrounding viewport.
class RowDirection : public QObject {
public:
    RowDirection(QWidget* owner, QBoxLayout* row, std::function<int()> sideBySide)
        : QObject(row), owner_(owner), row_(row), sideBySide_(std::move(sideBySide)) {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // The viewport is looked up again on show or reparent, because the owner's ancestors may
        // have changed.
        if (watched == owner_ && (type == QEvent::Show || type == QEvent::ParentChange)) watchViewport();
        // Resize, show and layout requests from either watched object trigger follow. Returning
        // false means no event is ever consumed.
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) follow();
        return false;
    }

private:
    void watchViewport() {
        // Walks up the ancestors to the first one that is a scroll area's viewport. The filter is
        // installed only when that viewport differs from the one already held; if no ancestor is a
        // viewport, viewport_ is left unchanged.
        for (QWidget* w = owner_->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
            if (area && area->viewport() == w) {
                if (viewport_ != w) {
                    viewport_ = w;
                    w->installEventFilter(this);
                }
                return;
            }
        }
    }
    int room() const {
        // With no viewport, the owner's own width is the room.
        if (!viewport_) return owner_->width();
        const int left = owner_->mapTo(viewport_, QPoint(0, 0)).x();
        // Takes the owner's left offset in the viewport as its margin on both sides. For example,
        // a 1000-wide viewport with the owner at x 24 gives 952.
        return viewport_->width() - 2 * left;
    }
    void follow() {
        // Room exactly equal to the threshold still lays out side by side. The direction is set
        // only when it differs from the current one.
        const auto direction = room() >= sideBySide_() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (row_->direction() != direction) row_->setDirection(direction);
    }
    QWidget* owner_;
    // A QPointer, so a destroyed viewport reads as null and room falls back to the owner's width.
    QPointer<QWidget> viewport_;
    QBoxLayout* row_;
    std::function<int()> sideBySide_;
};

}  // namespace

void stackWhenNarrow(QWidget* owner, QBoxLayout* row, std::function<int()> sideBySide) {
    // The helper is owned by `row` through its QObject parent, so nothing is returned or kept.
    new RowDirection(owner, row, std::move(sideBySide));
}

void stackCardsWhenNarrow(QWidget* owner, QBoxLayout* row, int sideBySide) {
    stackWhenNarrow(owner, row, [sideBySide] { return sideBySide; });
}

}  // namespace vantorel
