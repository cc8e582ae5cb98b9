// What the runtime says aloud: the coordinator's speaker, answers heard,
// auditions, notifications and lane announcements, and stopping.
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/personas/narration/ivu_narrator.h"
#include "ivukit/voice/narration/ivu_narrator_bridge.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

namespace ivukit {
namespace {

// The one language that `say` and `audition` ask the casting for, and that `IvuCasting::why`
// checks an audition's cast against.
constexpr std::string_view kVoiceLanguage = "en";
// The provenance key on every audition line, which keeps audition lines apart from the keys that
// `hear` and `offerAloud` are given.
constexpr std::string_view kAuditionKey = "qev.ivu.cast.hear";

// The sidecar left on its own (idle) as the request reached it: nothing of
// the line was read, so a new sidecar may take it.
bool sidecarLeftIdle(const std::optional<IvuSpeechOutError>& error) {
    // Only an unavailable error whose reason equals `sidecarExited(0)` counts. A cancel, a missing
    // voice or any other exit code returns false, so `speakWithRetry` does not try again.
    return error && error->kind == IvuSpeechOutError::Kind::unavailable &&
           error->reason == IvuUnavailable::sidecarExited(0);
}

// The reasons a spoken line proves wrong; the microphone's and the model's stay.
bool speakingReason(const std::optional<IvuUnavailable>& reason) {
    if (!reason) return false;
    // Only these kinds are cleared by `say` after a line is spoken without error. Every other kind
    // stays in `state_.unavailable` until something replaces it.
    switch (reason->kind) {
        case IvuUnavailable::Kind::sidecarExited:
        case IvuUnavailable::Kind::voiceNotInstalled:
        case IvuUnavailable::Kind::noVoiceForLanguage: return true;
        default: return false;
    }
}

}  // namespace

// The speaker and `onCancel` callbacks hold only a weak copy of `alive_`, so they do not touch the
// runtime once it is gone.
void IvuVoiceRuntime::makeCoordinator() {
    std::weak_ptr<bool> alive = alive_;
    IvuCoordinator::Collaborators c;
    c.settings = [this] { return settingsNow(); };
    c.narrator = std::make_shared<IvuNarratorBridge>(parts_.length, parts_.names, l10n_);
    c.speaker = [this, alive](const IvuLine& line, std::function<void()> done) {
        // `done` still runs after the runtime is gone, so the coordinator is not left waiting on
        // this line.
        if (alive.expired()) return done();
        say(line, std::move(done));
    };
    c.isInCall = [this] {
        // Without a call detector the reading is `unmeasured`, and `holdsSpeech` decides whether
        // that holds speech back.
        return holdsSpeech(parts_.call ? parts_.call->read(micLiveNow()) : IvuCallReading::unmeasured);
    };
    c.clock = parts_.clock;
    c.minuteOfDay = parts_.minuteOfDay;
    c.autoFlush = true;
    c.onCancel = [this, alive] {
        if (!alive.expired() && parts_.speaker) parts_.speaker->cancelAll();
    };
    // The coordinator runs its work on `scheduler_`.
    coordinator_ = std::make_unique<IvuCoordinator>(std::move(c), scheduler_);
}

bool IvuVoiceRuntime::english() const { return speaksThisLanguage(); }

std::string IvuVoiceRuntime::notInstalledLine() const { return l10n_.t("qev.ivu.voice.notInstalled"); }
std::string IvuVoiceRuntime::overflowLine() const { return l10n_.t("qev.ivu.voice.overflow"); }

// Not-installed and no-voice-for-language each have their own copy. Any other reason is put into
// words by `reasonWords` and filled into the cannotSpeak template.
std::string IvuVoiceRuntime::lineFor(const IvuUnavailable& reason) const {
    if (reason.kind == IvuUnavailable::Kind::voiceNotInstalled) return notInstalledLine();
    if (reason.kind == IvuUnavailable::Kind::noVoiceForLanguage) return VoiceCopy::englishOnlyVoice(l10n_);
    return l10n_.t("qev.ivu.voice.cannotSpeak", {{"reason", VoiceCopy::reasonWords(reason, l10n_)}});
}

std::string IvuVoiceRuntime::lineForError(const IvuSpeechOutError& error) const {
    if (error.kind == IvuSpeechOutError::Kind::unavailable) return lineFor(error.reason);
    // This compares the whole `noAudioOutput` value. Any other error that is not `unavailable`, a
    // cancel for example, shows the not-measured line.
    if (error == IvuSpeechOutError::noAudioOutput()) return l10n_.t("qev.ivu.voice.noAudioOutput");
    return l10n_.t("qev.honest.notMeasured");
}

// `retried` is false on the first call and true on the re-call, so a line reaches the speaker at
// most twice.
void IvuVoiceRuntime::speakWithRetry(const IvuLine& line, const IvuCast& cast, bool retried,
                                     IvuVoiceSpeaker::Done done) {
    std::weak_ptr<bool> alive = alive_;
    parts_.speaker->speak(line, cast, [this, alive, line, cast, retried, done](std::optional<IvuSpeechOutError> error) {
        // The same line and cast are spoken again once, and `done` then gets the second try's
        // outcome only.
        if (!alive.expired() && !retried && sidecarLeftIdle(error)) return speakWithRetry(line, cast, true, done);
        done(error);
    });
}

// Records the outcome on the first `HeardLine` that is still open and has an equal line, so two
// `hear` calls with the same text end in queue order. A line that no `hear` is waiting on, such as
// a lane announcement, is ignored.
void IvuVoiceRuntime::ended(const IvuLine& line, std::optional<IvuSpeechOutError> error) {
    for (const std::shared_ptr<HeardLine>& heard : heard_) {
        if (heard->ended || !(heard->line == line)) continue;
        heard->ended = std::move(error);
        return;
    }
}

// The caption is set first, so a line that cannot be spoken is still shown.
void IvuVoiceRuntime::say(const IvuLine& line, std::function<void()> done) {
    caption_ = line.text;
    tell(Change::caption);
    // The line ends at once with `noVoiceForLanguage`, and `done` lets the coordinator move on.
    if (!english()) {
        ended(line, IvuSpeechOutError::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::noVoiceForLanguage)));
        return done();
    }
    std::optional<IvuCast> cast;
    if (voiceInstalled() && parts_.speaker) {
        parts_.casting->reloadIfChanged();
        cast = parts_.casting->cast(line.personaId, std::string(kVoiceLanguage));
        // A persona with no cast in the language falls back to the default persona's cast.
        if (!cast) cast = parts_.casting->cast(std::string(IvuPersonaDefaults::defaultId), std::string(kVoiceLanguage));
    }
    // A missing voice, a missing speaker or no cast for either persona is always reported as
    // `voiceNotInstalled`.
    if (!cast) {
        state_.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled);
        refreshVoice();
        ended(line, IvuSpeechOutError::unavailable(*state_.unavailable));
        return done();
    }
    // The speaker gets the lexicon's spoken form of the text. `ended` is given the original line,
    // because that is what `hear` compares against.
    IvuLine spoken{parts_.lexicon->spoken(line.text), line.personaId, line.provenance};
    std::weak_ptr<bool> alive = alive_;
    speakWithRetry(spoken, *cast, false, [this, alive, line, done](std::optional<IvuSpeechOutError> error) {
        if (!alive.expired()) {
            // A success clears only a speaking reason. An unavailable error replaces the reason,
            // and other errors, such as a cancel, leave it as it was.
            if (!error && speakingReason(state_.unavailable)) state_.unavailable.reset();
            if (error && error->kind == IvuSpeechOutError::Kind::unavailable) state_.unavailable = error->reason;
            refreshVoice();
            ended(line, error);
        }
        // `done` runs even when the runtime is gone, so the coordinator's queue keeps moving.
        done();
    });
}

void IvuVoiceRuntime::hear(const std::string& text, const std::string& key, const std::optional<std::string>& personaId,
                           std::function<void(IvuHearOutcome)> done) {
    caption_ = text;
    tell(Change::caption);
    if (!english()) return done(IvuHearOutcome::showing(VoiceCopy::englishOnlyVoice(l10n_)));
    if (!voiceInstalled()) {
        state_.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled);
        refreshVoice();
        return done(IvuHearOutcome::showing(notInstalledLine()));
    }
    // `ended` starts empty, and `say` fills it through `ended()` when it finishes this line.
    // Without a `personaId`, the current persona speaks.
    auto heard = std::make_shared<HeardLine>(
        HeardLine{{text, personaId.value_or(persona().id), IvuLine::Provenance::fromTemplate(key)}, std::nullopt});
    heard_.push_back(heard);
    coordinator_->say(heard->line);
    std::weak_ptr<bool> alive = alive_;
    // The outcome is read once the coordinator is idle, after this line and anything queued with
    // it have finished.
    coordinator_->idle([this, alive, heard, done = std::move(done)] {
        if (alive.expired()) return done(IvuHearOutcome::showing(std::string(VoiceCopy::notMeasured)));
        // The entry is taken out before the outcome is decided, so `heard_` only holds lines that
        // are still waiting.
        std::erase(heard_, heard);
        // Any recorded unavailable reason wins, even when this line itself was spoken.
        if (state_.unavailable) return done(IvuHearOutcome::showing(lineFor(*state_.unavailable)));
        // Spoken only when its own line was: a line stopped, skipped or
        // refused by the sidecar was not heard.
        if (heard->ended && !*heard->ended) return done(IvuHearOutcome::spoken());
        // For example, a `noAudioOutput` error shows the noAudioOutput line, and a cancel shows
        // the not-measured line.
        if (heard->ended && *heard->ended) return done(IvuHearOutcome::showing(lineForError(**heard->ended)));
        // The line never reached `ended()`, so whether it was heard is not known.
        done(IvuHearOutcome::showing(l10n_.t("qev.honest.notMeasured")));
    });
}

// Returns the line to show when an audition cannot run, or `nullopt` when it can.
std::optional<std::string> IvuVoiceRuntime::auditionOff() const {
    if (!english()) return VoiceCopy::englishOnlyVoice(l10n_);
    if (voiceInstalled() && parts_.speaker) return std::nullopt;
    return notInstalledLine();
}

void IvuVoiceRuntime::audition(const std::string& text, const IvuCast& cast, std::function<void(IvuHearOutcome)> done) {
    if (const std::optional<std::string> off = auditionOff()) {
        // The comparison is by text. Only the not-installed case also records `voiceNotInstalled`;
        // the language case leaves the state alone.
        if (*off == notInstalledLine()) {
            state_.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled);
            refreshVoice();
        }
        return done(IvuHearOutcome::showing(*off));
    }
    // A cast that the casting rejects for the language is answered with its reason, and nothing is
    // spoken.
    if (const std::optional<std::string> why = IvuCasting::why(cast, std::string(kVoiceLanguage)))
        return done(IvuHearOutcome::showing(*why));
    // The generation goes up before `silence`, so an earlier audition cancelled by this silence
    // finds that its generation no longer matches and does not retry.
    const std::int64_t generation = ++auditionGeneration_;
    silence();
    // An audition skips the coordinator and goes straight to the speaker through `speakWithRetry`.
    const IvuLine line{parts_.lexicon->spoken(text), persona().id,
                       IvuLine::Provenance::fromTemplate(std::string(kAuditionKey))};
    auditionAttempt(line, cast, generation, false, std::move(done));
}

// Each attempt calls `speakWithRetry` with `retried` set to false. The sidecar retry and this
// cancel retry are therefore independent, so an audition can reach the speaker up to four times.
void IvuVoiceRuntime::auditionAttempt(const IvuLine& line, const IvuCast& cast, std::int64_t generation, bool retried,
                                      std::function<void(IvuHearOutcome)> done) {
    std::weak_ptr<bool> alive = alive_;
    speakWithRetry(
        line, cast, false,
        [this, alive, line, cast, generation, retried, done](std::optional<IvuSpeechOutError> error) {
            if (alive.expired()) return done(IvuHearOutcome::showing(std::string(VoiceCopy::notMeasured)));
            // Unlike `say`, a success here leaves `state_.unavailable` as it is.
            if (!error) {
                refreshVoice();
                return done(IvuHearOutcome::spoken());
            }
            if (error->kind == IvuSpeechOutError::Kind::unavailable) {
                state_.unavailable = error->reason;
                refreshVoice();
                return done(IvuHearOutcome::showing(lineFor(error->reason)));
            }
            // Its own stop may cancel the first try; a newer stop ends it.
            if (error->kind == IvuSpeechOutError::Kind::cancelled && !retried && generation == auditionGeneration_)
                return auditionAttempt(line, cast, generation, true, done);
            // Any other error ends the audition with `lineForError`'s wording. This includes a
            // second cancel and a cancel from a newer generation.
            refreshVoice();
            done(IvuHearOutcome::showing(lineForError(*error)));
        });
}

// The generation goes up first, so the audition this cancels does not retry.
void IvuVoiceRuntime::stopAudition() {
    ++auditionGeneration_;
    silence();
}

// This also cancels every line the coordinator holds, not only an audition.
void IvuVoiceRuntime::stopSpeaking() {
    ++auditionGeneration_;
    silence();
}

void IvuVoiceRuntime::silence() {
    // The coordinator's cancel stops the speaker too.
    coordinator_->cancelAll();
    // The output level is cleared because nothing is playing any more.
    state_.outputLevel.reset();
    refreshVoice();
}

void IvuVoiceRuntime::notify(const IvuDrop& drop) { coordinator_->notify(drop); }

bool IvuVoiceRuntime::inQuietOrCall(const IvuSettings& settings) const {
    // Quiet hours are judged from the clock's current minute of the day.
    if (IvuCoordinator::isQuiet(parts_.minuteOfDay(parts_.clock->now()), settings)) return true;
    // With call awareness on, any reading but a definite `notInCall` holds speech back,
    // `unmeasured` included.
    return settings.callAwareness && callReading() != IvuCallReading::notInCall;
}

void IvuVoiceRuntime::announceLane(const std::string& lane) {
    const std::optional<IvuSpeakLevel> level = IvuNarratorBridge::level(settings_.speak);
    // With speaking off, in quiet hours or in a call, nothing is announced. The narrator may also
    // return no line.
    if (!level || inQuietOrCall(settings_)) return;
    const IvuAccountNames names = parts_.names();
    const IvuNarrator narrator(persona(), IvuSpeakability::gate([names] { return names; }), names);
    const std::optional<IvuLine> line =
        narrator.line(IvuLaneMessage{IvuSpeakability::laneName(lane)}, *level, IvuResponseLength::medium);
    if (line) coordinator_->say(*line);
}

bool IvuVoiceRuntime::offerAloud(const std::string& text, const std::string& key) {
    const std::optional<IvuSpeakLevel> level = IvuNarratorBridge::level(settings_.speak);
    // Returns whether the text was queued. When it returns false, the caption is left untouched.
    if (!level || inQuietOrCall(settings_)) return false;
    caption_ = text;
    tell(Change::caption);
    coordinator_->say(IvuLine{text, persona().id, IvuLine::Provenance::fromTemplate(key)});
    return true;
}

void IvuVoiceRuntime::idle(std::function<void()> done) { coordinator_->idle(std::move(done)); }

void IvuVoiceRuntime::flushHeld() { coordinator_->flushCoalesced(); }

IvuCallReading IvuVoiceRuntime::callReading() const {
    const bool listening = parts_.listener && parts_.listener->isListening();
    // Unlike the coordinator's `isInCall`, this passes whether the listener is listening rather
    // than `micLiveNow`.
    return parts_.call ? parts_.call->read(listening) : IvuCallReading::unmeasured;
}

}  // namespace ivukit
