#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// The listener the posture and the runtime are given at launch: a closed
// microphone until the speech input is put in, then that input.
class IvuListenerSlot final : public IvuListening {
public:
    explicit IvuListenerSlot(std::shared_ptr<IvuListening> inner = nullptr) { setInner(std::move(inner)); }

    const std::shared_ptr<IvuListening>& inner() const { return inner_; }
    // The transcript handler given so far goes on to the new input.
    void setInner(std::shared_ptr<IvuListening> inner);

    void onTranscript(std::function<void(const std::string&)> handler) override;
    bool isListening() const override { return inner_ && inner_->isListening(); }
    // Without an input: micPermissionDenied.
    std::optional<IvuUnavailable> start(IvuMicMode mode) override;
    void stop() override {
        if (inner_) inner_->stop();
    }

private:
    std::shared_ptr<IvuListening> inner_;
    std::function<void(const std::string&)> handler_;
};

}  // namespace ivukit
