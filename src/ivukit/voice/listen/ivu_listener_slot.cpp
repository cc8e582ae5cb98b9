/*
 * Forwards to whichever listener is put in and carries the transcript handler across each swap.
 * With none in place it refuses to start, reports not listening and ignores stop.
 */
#include "ivukit/voice/listen/ivu_listener_slot.h"

namespace ivukit {

void IvuListenerSlot::setInner(std::shared_ptr<IvuListening> inner) {
    inner_ = std::move(inner);
    if (inner_ && handler_) inner_->onTranscript(handler_);
}

void IvuListenerSlot::onTranscript(std::function<void(const std::string&)> handler) {
    handler_ = std::move(handler);
    if (inner_) inner_->onTranscript(handler_);
}

std::optional<IvuUnavailable> IvuListenerSlot::start(IvuMicMode mode) {
    if (!inner_) return IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
    return inner_->start(mode);
}

}  // namespace ivukit
