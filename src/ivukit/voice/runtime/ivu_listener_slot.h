#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// The one place the speech input goes once the microphone may be offered:
// empty at launch, filled once. Until then it never listens and refuses to
// start as a denied microphone. Safe from any thread.
class IvuListenerSlot final : public IvuListening {
public:
    // The first listener stays; a later one is ignored. Handlers given
    // before go to it.
    void fill(std::shared_ptr<IvuListening> listener);
    std::shared_ptr<IvuListening> held() const;

    void onTranscript(std::function<void(const std::string&)> handler) override;
    bool isListening() const override;
    std::optional<IvuUnavailable> start(IvuMicMode mode) override;
    void stop() override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<IvuListening> held_;
    std::function<void(const std::string&)> onTranscript_;
};

}  // namespace ivukit
