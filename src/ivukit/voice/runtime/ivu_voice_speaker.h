#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "ivukit/voice/speech/ivu_speech_out.h"
#include "ivukit/wording/spoken/ivu_line.h"
#include "ivukit/wording/spoken/ivu_persona.h"

namespace ivukit {

// The speaker as the voice runtime drives it: one line in one cast, ended
// with none or the reason it was not spoken. `done` runs on the scheduler's
// thread.
class IvuVoiceSpeaker {
public:
    using Done = std::function<void(std::optional<IvuSpeechOutError>)>;
    virtual ~IvuVoiceSpeaker() = default;
    virtual void speak(const IvuLine& line, const IvuCast& cast, Done done) = 0;
    virtual void cancelAll() = 0;
};

// The speech output as the runtime's speaker.
class IvuSpeechOutSpeaker final : public IvuVoiceSpeaker {
public:
    explicit IvuSpeechOutSpeaker(std::shared_ptr<IvuSpeechOut> out) : out_(std::move(out)) {}
    void speak(const IvuLine& line, const IvuCast& cast, Done done) override {
        out_->speakText(line.text, cast.voice, cast.speed, std::move(done));
    }
    void cancelAll() override { out_->cancelAll(); }
    const std::shared_ptr<IvuSpeechOut>& out() const { return out_; }

private:
    std::shared_ptr<IvuSpeechOut> out_;
};

}  // namespace ivukit
