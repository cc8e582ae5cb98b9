/*
 * Owns the assistant's voice settings and state on the scheduler's thread. Changes made through
 * update and the setters pass through apply, which publishes and then saves. Reloads from disk
 * pass through adopt, which publishes without saving. refreshVoice derives the voice state from
 * IvuState and tells observers only what actually differs. Every notice goes out through tell,
 * which iterates a copy, so observers may unsubscribe while they are being told.
 */
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/narration/ivu_narrator_bridge.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

IvuVoiceRuntime::IvuVoiceRuntime(Parts parts, std::shared_ptr<qevkit::Scheduler> scheduler)
    : parts_(std::move(parts)),
      scheduler_(std::move(scheduler)),
      store_(parts_.settingsDirectory),
      l10n_(parts_.l10n ? *parts_.l10n : qevkit::L10n::shared()),
      state_(parts_.listener),
      installation_(parts_.voiceInstall, parts_.home, scheduler_) {
    // Empty parts get defaults before anything reads them: the locale "en", the system clock, the
    // system's minute of day, a plain lexicon, the account's names and empty casting tables.
    if (!parts_.locale) parts_.locale = [] { return std::string("en"); };
    if (!parts_.clock) parts_.clock = std::make_shared<qevkit::SystemClock>();
    if (!parts_.minuteOfDay) parts_.minuteOfDay = IvuCoordinator::localMinuteOfDay;
    if (!parts_.lexicon) parts_.lexicon = std::make_shared<IvuLexicon>();
    if (!parts_.names) parts_.names = IvuAccountNames::current;
    if (!parts_.casting)
        parts_.casting = std::make_shared<IvuCasting>(IvuCasting::Table{}, IvuCasting::Table{}, std::nullopt);

    // The signature is taken before the load, so a write that lands between the two shows up as a
    // new signature at the next reload rather than being missed.
    settingsSignature_ = store_.signature();
    auto [loaded, outcome] = store_.load();
    settingsOutcome_ = outcome;
    // An unreadable file turns saving off, so apply will not overwrite it.
    persists_ = outcome != IvuSettingsStore::Outcome::unreadable;
    settings_ = loaded;
    settingsBox_ = std::move(loaded);

    // A finished install clears the unavailable reason only when that reason is voiceNotInstalled,
    // then rederives the state. Observers hear of the install either way.
    installation_.onChange([this](const IvuInstallState& install) {
        if (install.kind == IvuInstallState::Kind::installed &&
            state_.unavailable == IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)) {
            state_.unavailable.reset();
            refreshVoice();
        }
        tell(Change::install);
    });
    makeCoordinator();
    refreshVoice();
}

IvuVoiceRuntime::~IvuVoiceRuntime() {
    *alive_ = false;
    if (watcher_) watcher_->stop();
}

IvuVoiceRuntime::ObserverId IvuVoiceRuntime::observe(Observer observer) {
    // Ids start at 1 and are shared by observers and settings listeners, so unobserve can erase
    // one id from both maps.
    const ObserverId id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void IvuVoiceRuntime::unobserve(ObserverId id) {
    observers_.erase(id);
    settingsListeners_.erase(id);
}

IvuVoiceRuntime::ObserverId IvuVoiceRuntime::settingsChanges(std::function<void(const IvuSettings&)> listener) {
    const ObserverId id = nextObserver_++;
    listener(settings_);
    settingsListeners_.emplace(id, std::move(listener));
    return id;
}

void IvuVoiceRuntime::tell(Change change) {
    // An observer may unobserve itself (or another) while told.
    const std::map<ObserverId, Observer> observers = observers_;
    // Iterating a copy keeps the loop valid; the contains check skips an observer removed earlier
    // in the same round.
    for (const auto& [id, observer] : observers)
        if (observers_.contains(id)) observer(change);
}

// ---- settings ----

IvuSettings IvuVoiceRuntime::settingsNow() const {
    // Reads the locked copy, because publishSettings writes settings_ itself without a lock.
    std::lock_guard lock(settingsBoxLock_);
    return settingsBox_;
}

bool IvuVoiceRuntime::micLiveNow() const {
    std::lock_guard lock(micBoxLock_);
    return micBox_;
}

void IvuVoiceRuntime::publishSettings(const IvuSettings& settings) {
    // The order is the in-memory value, the locked copy, the settings listeners and then the
    // observers, so each of them already sees the new value through settings() and settingsNow.
    settings_ = settings;
    {
        std::lock_guard lock(settingsBoxLock_);
        settingsBox_ = settings;
    }
    const auto listeners = settingsListeners_;
    for (const auto& [id, listener] : listeners)
        if (settingsListeners_.contains(id)) listener(settings_);
    tell(Change::settings);
}

void IvuVoiceRuntime::update(const std::function<void(IvuSettings&)>& change) {
    // Read before the change. Example: keepHistory going from true to false tells historyTurnedOff
    // once; going from false to false tells nothing.
    const bool historyWasOn = settings_.keepHistory;
    IvuSettings next = settings_;
    change(next);
    apply(next);
    // Unlike adopt, this silences speech even when the settings were already silent before the
    // change.
    if (settings_.speak == IvuSettings::Speak::silent) {
        ++auditionGeneration_;
        silence();
    }
    if (historyWasOn && !settings_.keepHistory) tell(Change::historyTurnedOff);
}

// Turning the option on always sets headlineOnly, whatever speaking level was set before.
void IvuVoiceRuntime::setReadNewReviewsAloud(bool on) {
    update([on](IvuSettings& s) { s.speak = on ? IvuSettings::Speak::headlineOnly : IvuSettings::Speak::silent; });
}

// These setters go straight to apply, so unlike update they never silence speech or tell
// historyTurnedOff.
void IvuVoiceRuntime::setOrbVisible(bool visible) {
    IvuSettings next = settings_;
    next.setOrbVisible(visible);
    apply(next);
}

void IvuVoiceRuntime::setPersona(const std::string& personaId) {
    IvuSettings next = settings_;
    next.personaId = personaId;
    apply(next);
}

void IvuVoiceRuntime::apply(const IvuSettings& settings) {
    publishSettings(settings);
    // After an unreadable load, saving resumes only once the file reads as fresh, for example
    // after it has been removed. Until then each change stays in memory and the failure is
    // reported.
    if (!persists_) {
        if (store_.load().second != IvuSettingsStore::Outcome::fresh) {
            // Never written over: the change lives in memory only.
            const qevkit::QevSafeRead::Outcome read =
                qevkit::QevSafeRead::regularFileOutcome(store_.fileName(), IvuSettingsStore::kMaxBytes);
            // The failure text is the system's error message when the file could not be read, and
            // the localised unreadable line for any other outcome.
            settingsSaveFailure_ = read.kind == qevkit::QevSafeRead::Outcome::Kind::unreadable
                                       ? std::generic_category().message(read.error)
                                       : l10n_.t("qev.settings.ivu.unreadable");
            tell(Change::settingsSaveFailure);
            return;
        }
        persists_ = true;
    }
    // A returned text is the save's failure; none means the settings were written.
    if (const std::optional<std::string> failure = store_.save(settings)) {
        settingsSaveFailure_ = failure;
        tell(Change::settingsSaveFailure);
        return;
    }
    // A successful save clears an earlier failure and tells observers of it once.
    if (settingsSaveFailure_) {
        settingsSaveFailure_.reset();
        tell(Change::settingsSaveFailure);
    }
    // Refreshing the signature after the program's own save lets the watcher's reload for this
    // write find no change and skip adopting it back.
    settingsSignature_ = store_.signature();
    // A save turns a fresh or unreadable outcome into loaded, since the file now holds these
    // settings.
    if (settingsOutcome_ != IvuSettingsStore::Outcome::loaded) {
        settingsOutcome_ = IvuSettingsStore::Outcome::loaded;
        tell(Change::settingsOutcome);
    }
}

void IvuVoiceRuntime::adopt(const IvuSettings& settings) {
    // Equal settings change nothing, so a reload that yields the same values neither publishes nor
    // tells.
    if (settings == settings_) return;
    const bool wasSpeaking = settings_.speak != IvuSettings::Speak::silent;
    publishSettings(settings);
    // Speech stops only on a move from speaking to silent; settings that were already silent stop
    // nothing here.
    if (wasSpeaking && settings_.speak == IvuSettings::Speak::silent) {
        ++auditionGeneration_;
        silence();
    }
}

void IvuVoiceRuntime::reloadSettingsFromDisk() {
    const std::optional<IvuSettingsStore::Signature> signature = store_.signature();
    // Both values are optional, so a file that is still missing compares equal and nothing is
    // loaded.
    if (signature == settingsSignature_) return;
    settingsSignature_ = signature;
    auto [loaded, outcome] = store_.load();
    // persists_ follows every reload: an unreadable outcome stops saving, and any other outcome
    // allows it again.
    persists_ = outcome != IvuSettingsStore::Outcome::unreadable;
    if (outcome != settingsOutcome_) {
        settingsOutcome_ = outcome;
        tell(Change::settingsOutcome);
    }
    adopt(loaded);
}

void IvuVoiceRuntime::startWatchingSettings() {
    if (watcher_) return;
    std::weak_ptr<bool> alive = alive_;
    const std::shared_ptr<qevkit::Scheduler> scheduler = scheduler_;
    watcher_ = std::make_unique<IvuDirectoryWatcher>(
        parts_.settingsDirectory, "settings.json",
        [this, alive, scheduler] {
            scheduler->post([this, alive] {
                if (const std::shared_ptr<bool> held = alive.lock(); held && *held) reloadSettingsFromDisk();
            });
        },
        scheduler);
    watcher_->start();
}

void IvuVoiceRuntime::setMicReadiness(IvuMicReadiness readiness) {
    // Each of these setters tells observers only on a real change.
    if (readiness == micReadiness_) return;
    micReadiness_ = readiness;
    tell(Change::micReadiness);
}

void IvuVoiceRuntime::setChordTaken(bool taken) {
    if (taken == chordTaken_) return;
    chordTaken_ = taken;
    tell(Change::chordTaken);
}

void IvuVoiceRuntime::setChordUnavailable(bool unavailable) {
    if (unavailable == chordUnavailable_) return;
    chordUnavailable_ = unavailable;
    // There is no separate Change for this flag, so observers of chordTaken must read both
    // chordTaken and chordUnavailable.
    tell(Change::chordTaken);
}

// ---- voice state ----

bool IvuVoiceRuntime::sameState(const IvuVoiceState& a, const IvuVoiceState& b) {
    if (a.kind != b.kind) return false;
    // Two unavailable states differ only by why. Every other field is ignored, so a change limited
    // to those fields tells live but not voice.
    if (a.kind == IvuVoiceState::Kind::unavailable) return a.why == b.why;
    return true;
}

void IvuVoiceRuntime::refreshVoice() {
    const IvuVoiceState derived = state_.voice();
    // The live voice is compared in full, so level changes reach live_ even when voice_ keeps its
    // kind.
    if (!(derived == live_.voice())) {
        live_.publish(derived);
        tell(Change::live);
    }
    if (!sameState(derived, voice_)) {
        voice_ = derived;
        tell(Change::voice);
    }
    // micBox_ is rewritten on every refresh so micLiveNow on other threads follows the listener,
    // while micLive is told only when it flips.
    const bool listening = parts_.listener && parts_.listener->isListening();
    {
        std::lock_guard lock(micBoxLock_);
        micBox_ = listening;
    }
    if (listening != micLive_) {
        micLive_ = listening;
        tell(Change::micLive);
    }
}

void IvuVoiceRuntime::setInputLevel(float level) {
    // Each level or thinking change updates IvuState and then rederives through refreshVoice.
    state_.inputLevel = level;
    refreshVoice();
}

void IvuVoiceRuntime::setOutputLevel(std::optional<float> level) {
    state_.outputLevel = level;
    refreshVoice();
}

void IvuVoiceRuntime::setThinking(bool thinking) {
    state_.isThinking = thinking;
    refreshVoice();
}

bool IvuVoiceRuntime::speaksThisLanguage() const {
    std::string id = parts_.locale();
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Any id beginning with "en" in any case counts, for example "en" or "EN-GB".
    return id.starts_with("en");
}

// ---- persona ----

IvuPersona IvuVoiceRuntime::persona(const IvuSettings& settings, std::string_view defaultId) {
    return IvuPersonaDefaults::resolve(settings.personaId, defaultId);
}

IvuPersona IvuVoiceRuntime::persona() const { return persona(settings_, parts_.defaultPersonaId); }

// ---- installation ----

bool IvuVoiceRuntime::voiceInstalled() const { return installation_.voiceInstalled(); }

void IvuVoiceRuntime::installVoice(const std::string& script,
                                   const std::optional<std::map<std::string, std::string>>& environment,
                                   std::function<void(bool installed)> done) {
    // The wrapper hands the installation a callback it can always call, even when done is empty.
    installation_.installVoice(script, environment, [done = std::move(done)](bool installed) {
        if (done) done(installed);
    });
}

}  // namespace ivukit
