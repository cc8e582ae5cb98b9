/*
 * Holds the one speech listener behind a mutex and forwards the IvuListening calls to it. It
 * remembers the transcript handler, so a listener filled later still receives it.
 */
#include "ivukit/voice/runtime/ivu_listener_slot.h"

namespace ivukit {

void IvuListenerSlot::fill(std::shared_ptr<IvuListening> listener) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        // A null listener is ignored as well, so an empty fill leaves the slot open for a real
        // listener later.
        if (held_ || !listener) return;
        held_ = listener;
        handler = onTranscript_;
    }
    // The handler is handed over after the lock is released, so the listener's onTranscript never
    // runs under this slot's mutex.
    if (handler) listener->onTranscript(std::move(handler));
}

std::shared_ptr<IvuListening> IvuListenerSlot::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void IvuListenerSlot::onTranscript(std::function<void(const std::string&)> handler) {
    std::shared_ptr<IvuListening> listener;
    {
        std::lock_guard lock(mutex_);
        onTranscript_ = handler;
        listener = held_;
    }
    if (listener) listener->onTranscript(std::move(handler));
}

bool IvuListenerSlot::isListening() const {
    const std::shared_ptr<IvuListening> listener = held();
    return listener && listener->isListening();
}

std::optional<IvuUnavailable> IvuListenerSlot::start(IvuMicMode mode) {
    const std::shared_ptr<IvuListening> listener = held();
    if (!listener) return IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
    return listener->start(mode);
}

void IvuListenerSlot::stop() {
    if (const std::shared_ptr<IvuListening> listener = held()) listener->stop();
}

}  // namespace ivukit
