/*
 * Holds two prebuilt rows as children and shows one of them: the wide row while its size hint
 * width fits the bar, else the compact row. Each resize runs choose again, which hides one row,
 * stretches the other across the bar and asks the layout to recompute only when the chosen version
 * changed.
 */
#include "qevkit-ui/kit/adaptive_action_bar.h"

#include <QResizeEvent>

namespace qevkitui {
namespace {

// Prefers height-for-width; a widget without it, or one that returns a negative height, falls back
// to its size hint height.
int heightAt(const QWidget* view, int width) {
    const int h = view->hasHeightForWidth() ? view->heightForWidth(width) : -1;
    return h >= 0 ? h : view->sizeHint().height();
}

}  // namespace

VantorAdaptiveActionBar::VantorAdaptiveActionBar(const std::function<QWidget*()>& wide,
                                                 const std::function<QWidget*()>& compact, QWidget* parent)
    : QWidget(parent), wide_(wide()), compact_(compact()) {
    wide_->setParent(this);
    compact_->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Picks a version before the first resize, so only one of the two rows is visible from the
    // start.
    choose(width());
}

bool VantorAdaptiveActionBar::fitsWide(int width) const { return wide_->sizeHint().width() <= width; }

void VantorAdaptiveActionBar::choose(int width) {
    const bool wide = fitsWide(width);
    QWidget* shown = wide ? wide_ : compact_;
    QWidget* hidden = wide ? compact_ : wide_;
    hidden->hide();
    // The shown row is never made shorter than the bar's current height.
    shown->setGeometry(0, 0, width, std::max(height(), heightAt(shown, width)));
    shown->show();
    if (wide != showsWide_) {
        showsWide_ = wide;
        updateGeometry();
    }
}

QSize VantorAdaptiveActionBar::sizeHint() const {
    const QSize ideal = wide_->sizeHint();
    // The width is the wide row's ideal, so layouts offer room for it; the height follows the
    // version shown, measured at the current width or, before the bar has one, at that ideal
    // width.
    return QSize(ideal.width(), heightAt(showsWide_ ? wide_ : compact_, width() > 0 ? width() : ideal.width()));
}

QSize VantorAdaptiveActionBar::minimumSizeHint() const {
    return QSize(0, showsWide_ ? wide_->minimumSizeHint().height() : compact_->minimumSizeHint().height());
}

int VantorAdaptiveActionBar::heightForWidth(int width) const {
    return heightAt(fitsWide(width) ? wide_ : compact_, width);
}

void VantorAdaptiveActionBar::resizeEvent(QResizeEvent* event) {
    choose(event->size().width());
    QWidget::resizeEvent(event);
}

}  // namespace qevkitui
