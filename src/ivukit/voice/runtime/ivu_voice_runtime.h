#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/voice/calls/ivu_call_detector.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/coordinator/ivu_coordinator.h"
#include "ivukit/voice/install/ivu_voice_installation.h"
#include "ivukit/voice/runtime/ivu_voice_speaker.h"
#include "ivukit/voice/settings/ivu_directory_watcher.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "ivukit/wording/speakability/ivu_speakability.h"
#include "ivukit/wording/spoken/ivu_lexicon.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// What the settings form reads and changes.
class IvuLiveSettings {
public:
    virtual ~IvuLiveSettings() = default;
    virtual const IvuSettings& settings() const = 0;
    // Called with the current settings now, then with every new value,
    // until the id is given to stopSettingsChanges.
    virtual std::uint64_t settingsChanges(std::function<void(const IvuSettings&)> listener) = 0;
    virtual void stopSettingsChanges(std::uint64_t id) = 0;
    virtual IvuSettingsStore::Outcome settingsOutcome() const = 0;
    virtual const std::optional<std::string>& settingsSaveFailure() const = 0;
    virtual IvuMicReadiness micReadiness() const = 0;
    virtual bool chordTaken() const = 0;
    // Push-to-talk is wanted but this desktop grabs no system-wide chord.
    virtual bool chordUnavailable() const { return false; }
    virtual void update(const std::function<void(IvuSettings&)>& change) = 0;
};

// The answer of a line asked to be heard: spoken, or the text shown instead.
struct IvuHearOutcome {
    std::optional<std::string> shown;  // none: spoken
    static IvuHearOutcome spoken() { return {}; }
    static IvuHearOutcome showing(std::string text) { return {std::move(text)}; }
    bool wasSpoken() const { return !shown; }
    bool operator==(const IvuHearOutcome&) const = default;
};

// What the cast picker uses to let the user hear a voice.
class IvuAuditioning {
public:
    virtual ~IvuAuditioning() = default;
    // Why hearing a voice is off now; none when it is on.
    virtual std::optional<std::string> auditionOff() const = 0;
    virtual void audition(const std::string& text, const IvuCast& cast, std::function<void(IvuHearOutcome)> done) = 0;
    virtual void stopAudition() = 0;
};

// The hub of the assistant's voice, on the scheduler's thread: the adopted
// assistant settings (loaded, changed only here, saved, followed on disk),
// the voice state, caption and microphone flag the views show, the voice
// installation, and the notification coordinator with everything said
// aloud. Observers hear of each change after it is made.
class IvuVoiceRuntime final : public IvuLiveSettings, public IvuAuditioning {
public:
    struct Parts {
        std::string settingsDirectory;  // holds settings.json
        std::function<std::string()> locale;
        IvuSidecarInstall voiceInstall;
        std::string home;                          // the setup script's HOME
        std::shared_ptr<IvuVoiceSpeaker> speaker;  // none: shown, never spoken
        std::shared_ptr<IvuListening> listener;    // normally an IvuListenerSlot
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<IvuCasting> casting;
        std::shared_ptr<const IvuResponseLengthSource> length;
        std::shared_ptr<const IvuCallDetector> call;  // none: never measured
        // The local minute of the day of an instant; the system's by default.
        std::function<int(qevkit::TimePoint)> minuteOfDay;
        std::shared_ptr<const IvuLexicon> lexicon;  // none: a plain one
        std::function<IvuAccountNames()> names;     // none: the account's
        const qevkit::L10n* l10n = nullptr;         // none: the shared one
        std::string defaultPersonaId = "ivu";
    };

    enum class Change {
        voice,
        live,
        settings,
        caption,
        install,
        micLive,
        settingsOutcome,
        settingsSaveFailure,
        micReadiness,
        chordTaken,
        historyTurnedOff,
    };
    using Observer = std::function<void(Change)>;
    using ObserverId = std::uint64_t;

    IvuVoiceRuntime(Parts parts, std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuVoiceRuntime() override;
    IvuVoiceRuntime(const IvuVoiceRuntime&) = delete;
    IvuVoiceRuntime& operator=(const IvuVoiceRuntime&) = delete;

    ObserverId observe(Observer observer);
    void unobserve(ObserverId id);

    // Settings.
    const IvuSettings& settings() const override { return settings_; }
    ObserverId settingsChanges(std::function<void(const IvuSettings&)> listener) override;
    void stopSettingsChanges(ObserverId id) override { unobserve(id); }
    IvuSettingsStore::Outcome settingsOutcome() const override { return settingsOutcome_; }
    const std::optional<std::string>& settingsSaveFailure() const override { return settingsSaveFailure_; }
    // Changes a copy, adopts and saves it. Speaking set to silent stops all
    // speech, whatever else changed; history turned off is told once.
    void update(const std::function<void(IvuSettings&)>& change) override;
    void setReadNewReviewsAloud(bool on);
    bool readNewReviewsAloud() const { return settings_.speak != IvuSettings::Speak::silent; }
    void setOrbVisible(bool visible);
    void setPersona(const std::string& personaId);
    void reloadSettingsFromDisk();
    // One watcher for the life of the runtime.
    void startWatchingSettings();
    // Off the scheduler's thread.
    IvuSettings settingsNow() const;
    bool micLiveNow() const;

    // Held for the views; written by the microphone side.
    IvuMicReadiness micReadiness() const override { return micReadiness_; }
    void setMicReadiness(IvuMicReadiness readiness);
    bool chordTaken() const override { return chordTaken_; }
    bool chordUnavailable() const override { return chordUnavailable_; }
    // Told as a change of `chordTaken`: the chord's state.
    void setChordUnavailable(bool unavailable);
    void setChordTaken(bool taken);

    // Voice state.
    const IvuVoiceState& voice() const { return voice_; }
    IvuLiveVoice& live() { return live_; }
    IvuState& state() { return state_; }
    const std::optional<std::string>& caption() const { return caption_; }
    bool micLive() const { return micLive_; }
    const std::shared_ptr<IvuListening>& listener() const { return parts_.listener; }
    IvuCasting& casting() { return *parts_.casting; }
    void refreshVoice();
    void setInputLevel(float level);
    void setOutputLevel(std::optional<float> level);
    void setThinking(bool thinking);
    bool speaksThisLanguage() const;
    static bool sameState(const IvuVoiceState& a, const IvuVoiceState& b);

    // Persona.
    IvuPersona persona() const;
    static IvuPersona persona(const IvuSettings& settings, std::string_view defaultId);

    // The voice installation.
    bool voiceInstalled() const;
    const IvuInstallState& install() const { return installation_.state(); }
    const std::vector<std::string>& installLog() const { return installation_.log(); }
    void installVoice(const std::string& script, const std::optional<std::map<std::string, std::string>>& environment,
                      std::function<void(bool installed)> done = {});

    // Speaking requests.
    // Said now through the coordinator's queue; `done` once it is over.
    void hear(const std::string& text, const std::string& key, const std::optional<std::string>& personaId,
              std::function<void(IvuHearOutcome)> done);
    std::optional<std::string> auditionOff() const override;
    void audition(const std::string& text, const IvuCast& cast, std::function<void(IvuHearOutcome)> done) override;
    void stopAudition() override;
    void stopSpeaking();
    // Stops what is said and what waits; the caption stays.
    void silence();
    void notify(const IvuDrop& drop);
    void announceLane(const std::string& lane);
    // Queued under the lane announcements' gates; true when queued.
    bool offerAloud(const std::string& text, const std::string& key);
    // `done` once every queued line is over.
    void idle(std::function<void()> done);
    void flushHeld();
    IvuCallReading callReading() const;
    std::int64_t auditionGeneration() const { return auditionGeneration_; }

    std::string lineFor(const IvuUnavailable& reason) const;
    std::string overflowLine() const;
    std::string notInstalledLine() const;
    // What is shown in place of a line that could not be said.
    std::string lineForError(const IvuSpeechOutError& error) const;

private:
    // A line `hear` waits for, and how its saying ended: none while unsaid,
    // then none or the error.
    struct HeardLine {
        IvuLine line;
        std::optional<std::optional<IvuSpeechOutError>> ended;
    };

    Parts parts_;
    std::shared_ptr<qevkit::Scheduler> scheduler_;
    IvuSettingsStore store_;
    const qevkit::L10n& l10n_;
    IvuVoiceState voice_ = IvuVoiceState::of(IvuVoiceState::Kind::idle);
    IvuSettings settings_;
    std::optional<std::string> caption_;
    bool micLive_ = false;
    IvuSettingsStore::Outcome settingsOutcome_ = IvuSettingsStore::Outcome::fresh;
    std::optional<std::string> settingsSaveFailure_;
    IvuMicReadiness micReadiness_ = IvuMicReadiness::needsSignedBuild;
    bool chordTaken_ = false;
    bool chordUnavailable_ = false;
    IvuState state_;
    IvuLiveVoice live_;
    mutable std::mutex settingsBoxLock_;
    IvuSettings settingsBox_;
    mutable std::mutex micBoxLock_;
    bool micBox_ = false;
    bool persists_ = true;
    std::optional<IvuSettingsStore::Signature> settingsSignature_;
    std::unique_ptr<IvuDirectoryWatcher> watcher_;
    std::int64_t auditionGeneration_ = 0;
    IvuVoiceInstallation installation_;
    std::unique_ptr<IvuCoordinator> coordinator_;
    std::vector<std::shared_ptr<HeardLine>> heard_;
    std::map<ObserverId, Observer> observers_;
    std::map<ObserverId, std::function<void(const IvuSettings&)>> settingsListeners_;
    ObserverId nextObserver_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void tell(Change change);
    void publishSettings(const IvuSettings& settings);
    void apply(const IvuSettings& settings);
    void adopt(const IvuSettings& settings);
    void makeCoordinator();
    bool english() const;
    bool inQuietOrCall(const IvuSettings& settings) const;
    void say(const IvuLine& line, std::function<void()> done);
    void ended(const IvuLine& line, std::optional<IvuSpeechOutError> error);
    void speakWithRetry(const IvuLine& line, const IvuCast& cast, bool retried, IvuVoiceSpeaker::Done done);
    void auditionAttempt(const IvuLine& line, const IvuCast& cast, std::int64_t generation, bool retried,
                         std::function<void(IvuHearOutcome)> done);
};

}  // namespace ivukit
