/*
 * Connects a radar store to Qt: a timer refreshes the store while it is shown, and the store's
 * change notices are folded into queued changed signals.
 */
#include "vantorel/services/radar/radar_store_bridge.h"

namespace vantorel {

RadarStoreBridge::RadarStoreBridge(std::shared_ptr<qevkit::RadarStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
    timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(refreshInterval));
    connect(&timer_, &QTimer::timeout, this, [this] { store_->refresh(); });
    store_->setObserver([this] {
        // While an emission is already queued, further notices add nothing; the flag is cleared
        // just before emitting.
        if (changePending_) return;
        changePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                changePending_ = false;
                emit changed();
            },
            Qt::QueuedConnection);
    });
}

RadarStoreBridge::~RadarStoreBridge() { store_->setObserver({}); }

void RadarStoreBridge::setShown(bool shown) {
    if (shown) {
        if (shownCount_++ > 0) return;
        store_->refresh();
        timer_.start();
    } else {
        // A hide without a matching show is ignored, so the count never drops below zero.
        if (shownCount_ == 0 || --shownCount_ > 0) return;
        timer_.stop();
    }
}

}  // namespace vantorel
