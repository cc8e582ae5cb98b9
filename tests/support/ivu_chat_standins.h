/*
 * Supplies chat panel tests with a voice that serves as its own live settings, and an ask session
 * wired to the one-line engine. The voice reports itself idle, with the microphone off, the
 * language spoken, the voice installed and the mic ready. Every hear request completes at once as
 * spoken.
 */
#pragma once
// Stand-ins at the machine's edge for tests of the assistant's chat panels:
// an engine that answers one line, and a voice with its settings in memory
// that says nothing.
#include <optional>
#include <string>

#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "support/ivu_one_line_engine.h"

namespace testsupport {

// liveSettings returns the object itself, so the settings seen through the voice are `value`, and
// edits made through update land there.
class IvuQuietChatVoice final : public ivukitui::IvuChatVoice, public ivukit::IvuLiveSettings {
public:
    ivukit::IvuSettings value;
    // Kept as a member so that settingsSaveFailure can hand back a reference to an always-empty
    // optional.
    std::optional<std::string> none;
    ivukit::IvuLiveSettings& liveSettings() override { return *this; }
    ivukit::IvuVoiceState voiceState() const override {
        return ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle);
    }
    bool micLive() const override { return false; }
    bool speaksThisLanguage() const override { return true; }
    bool voiceInstalled() const override { return true; }
    void stopSpeaking() override {}
    void hear(const std::string&, const std::string&,
              std::function<void(const ivukit::IvuHearOutcome&)> done) override {
        // Completes the request synchronously, before hear returns, reporting the line as spoken.
        done(ivukit::IvuHearOutcome::spoken());
    }
    const ivukit::IvuSettings& settings() const override { return value; }
    // The listener is dropped and never called, so changes made through update reach no one.
    std::uint64_t settingsChanges(std::function<void(const ivukit::IvuSettings&)>) override { return 0; }
    void stopSettingsChanges(std::uint64_t) override {}
    ivukit::IvuSettingsStore::Outcome settingsOutcome() const override {
        return ivukit::IvuSettingsStore::Outcome::fresh;
    }
    const std::optional<std::string>& settingsSaveFailure() const override { return none; }
    ivukit::IvuMicReadiness micReadiness() const override { return ivukit::IvuMicReadiness::ready; }
    bool chordTaken() const override { return false; }
    void update(const std::function<void(ivukit::IvuSettings&)>& change) override { change(value); }
};

// An ask session over the one-line engine whose worker never runs.
inline std::unique_ptr<ivukit::IvuAskSession> ivuQuietAskSession(qevkit::Scheduler& gui,
                                                                 std::shared_ptr<const qevkit::Clock> clock) {
    ivukit::IvuAskSession::Collaborators c;
    c.model = "gemma4:latest";
    c.persona = [] { return ivukit::IvuPersona{}; };
    c.engine = [] {
        // A new engine object is made each time the session asks for its engine.
        return ivukit::IvuEngineChoice{ivukit::IvuEngineChoice::Outward{std::make_shared<IvuOneLineEngine>()}};
    };
    c.gui = &gui;
    // Work handed to the worker is discarded, so nothing the session sends off the GUI thread ever
    // runs.
    c.worker = [](std::function<void()>) {};
    // The lambda holds its own copy of the shared clock pointer, keeping the clock alive as long
    // as the lambda.
    c.now = [clock] { return clock->now(); };
    c.language = [] { return qevkit::AppLocale::en; };
    return std::make_unique<ivukit::IvuAskSession>(std::move(c));
}

}  // namespace testsupport
