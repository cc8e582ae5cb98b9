/*
 * Watches for expose events on the native window under the owner widget and calls back one
 * event-loop turn later. Call follow again whenever the owner may have moved to another window.
 */
#include "qevkit-ui/kit/window_exposure.h"

#include <QTimer>
#include <QWidget>

namespace qevkitui {

WindowExposure::WindowExposure(QWidget* owner, std::function<void()> changed)
    : QObject(owner), owner_(owner), changed_(std::move(changed)) {}

void WindowExposure::follow() {
    QWindow* handle = owner_->window() ? owner_->window()->windowHandle() : nullptr;
    // A call for the window already watched does nothing, so the filter is never installed twice.
    if (handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = handle;
    if (handle) handle->installEventFilter(this);
}

bool WindowExposure::eventFilter(QObject* watched, QEvent* event) {
    // A zero-delay timer owned by this object runs the callback after the expose has been handled.
    // The callback never runs once this object is gone.
    if (watched == watched_ && event->type() == QEvent::Expose) QTimer::singleShot(0, this, [this] { changed_(); });
    return QObject::eventFilter(watched, event);
}

}  // namespace qevkitui
