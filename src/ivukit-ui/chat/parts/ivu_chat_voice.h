#pragma once
#include <functional>
#include <string>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"

namespace ivukitui {

// What the chat asks of the assistant's voice: the settings (moments,
// speech), whether the microphone listens, whether a line can be heard, and
// hearing one. The application hands the voice runtime through
// `IvuRuntimeChatVoice`; tests stand in at the sound device's edge.
class IvuChatVoice {
public:
    virtual ~IvuChatVoice() = default;
    virtual ivukit::IvuLiveSettings& liveSettings() = 0;
    virtual ivukit::IvuVoiceState voiceState() const = 0;
    // The live relay that carries the level too; none: the state only.
    virtual ivukit::IvuLiveVoice* liveVoice() { return nullptr; }
    virtual bool micLive() const = 0;
    virtual bool speaksThisLanguage() const = 0;
    virtual bool voiceInstalled() const = 0;
    virtual void stopSpeaking() = 0;
    // Says the line in the persona of the current settings; `done` runs once
    // it was said, or with the reason it was shown instead.
    virtual void hear(const std::string& text, const std::string& key,
                      std::function<void(const ivukit::IvuHearOutcome&)> done) = 0;
};

class IvuRuntimeChatVoice final : public IvuChatVoice {
public:
    explicit IvuRuntimeChatVoice(ivukit::IvuVoiceRuntime& runtime) : runtime_(runtime) {}
    ivukit::IvuLiveSettings& liveSettings() override { return runtime_; }
    ivukit::IvuVoiceState voiceState() const override { return runtime_.voice(); }
    ivukit::IvuLiveVoice* liveVoice() override { return &runtime_.live(); }
    bool micLive() const override { return runtime_.micLive(); }
    bool speaksThisLanguage() const override { return runtime_.speaksThisLanguage(); }
    bool voiceInstalled() const override { return runtime_.voiceInstalled(); }
    void stopSpeaking() override { runtime_.stopSpeaking(); }
    void hear(const std::string& text, const std::string& key,
              std::function<void(const ivukit::IvuHearOutcome&)> done) override {
        runtime_.hear(text, key, std::nullopt, [done = std::move(done)](const ivukit::IvuHearOutcome& outcome) {
            if (done) done(outcome);
        });
    }

private:
    ivukit::IvuVoiceRuntime& runtime_;
};

}  // namespace ivukitui
