/*
 * Holds the assistant settings form's state and routes edits either through a live settings
 * service, when one is given, or straight to the settings store. load fills the state and
 * subscribes once to live changes and to the shared response length. update runs the static write,
 * which applies a change function and reports saved, failed or unchanged; a failure becomes a note
 * string. The microphone choice takes two steps: askMic sets a pending mode, and allowMic or
 * keepMicOff settles it. Most state changes end with tell.
 */
#include "ivukit/assistantsettings/form/ivu_settings_form_model.h"

#include <filesystem>

#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "ivukit/chat/words/ivu_mic_words.h"

namespace ivukit {

IvuSettingsFormModel::IvuSettingsFormModel(Inputs inputs) : inputs_(std::move(inputs)) {}

IvuSettingsFormModel::~IvuSettingsFormModel() {
    // Both subscriptions capture this, so they are stopped before the model goes; lengthListener_
    // is set only when a length source was present at load.
    if (subscription_ && inputs_.live) inputs_.live->stopSettingsChanges(*subscription_);
    if (lengthListener_) inputs_.length->stopListening(*lengthListener_);
}

qevkit::IvuResponseLength IvuSettingsFormModel::sharedLength() const {
    // The length is read from the dedicated length source first, then from shared settings, and
    // otherwise falls back to the standard length.
    if (inputs_.length) return inputs_.length->current().value_or(qevkit::IvuResponseLengths::standard);
    return inputs_.shared ? inputs_.shared->ivuResponseLength() : qevkit::IvuResponseLengths::standard;
}

IvuSettingsFormModel::WriteResult IvuSettingsFormModel::write(const Change& change, const IvuSettings& current,
                                                              Outcome outcome, IvuLiveSettings* live,
                                                              const IvuSettingsStore& store) {
    // An unreadable settings file is never overwritten: the change is dropped, and update returns
    // without calling tell.
    if (outcome == Outcome::unreadable) return WriteResult::unchanged();
    if (live) {
        // On the live path, the live service applies the change and reports its own save failure;
        // a success carries the live service's settings after the update.
        live->update(change);
        if (const auto& failure = live->settingsSaveFailure()) return WriteResult::failed(*failure);
        return WriteResult::saved(live->settings());
    }
    IvuSettings next = current;
    // On the store path, the change is applied to a copy, so the caller's settings stay as they
    // were unless the save succeeds.
    change(next);
    if (auto failure = store.save(next)) return WriteResult::failed(std::move(*failure));
    // History is removed only on a switch from true to false after a successful save; the history
    // folder is the one that holds the settings file.
    if (current.keepHistory && !next.keepHistory) {
        // Turning history off forgets it; a failure leaves the file and says nothing.
        const std::string folder = std::filesystem::path(store.fileName()).parent_path().string();
        (void)IvuHistoryStore(folder, {}).remove();
    }
    return WriteResult::saved(std::move(next));
}

void IvuSettingsFormModel::load() {
    if (inputs_.live) {
        settings_ = inputs_.live->settings();
        outcome_ = inputs_.live->settingsOutcome();
        micReadiness_ = inputs_.live->micReadiness();
        chordTaken_ = inputs_.live->chordTaken();
        chordUnavailable_ = inputs_.live->chordUnavailable();
        // load may run again, so the live subscription is made only once.
        if (!subscription_)
            subscription_ = inputs_.live->settingsChanges([this](const IvuSettings& s) { adoptLive(s); });
    } else {
        // Without a live service, settings come from the store, the mic is reported as needing a
        // signed build, and both chord flags are cleared.
        std::tie(settings_, outcome_) = inputs_.store.load();
        micReadiness_ = IvuMicReadiness::needsSignedBuild;
        chordTaken_ = false;
        chordUnavailable_ = false;
    }
    if (inputs_.length) {
        // The source is reloaded first so that sharedLength below reads the current value.
        inputs_.length->reload();
        // A length chosen in another view shows here too.
        if (!lengthListener_)
            lengthListener_ = inputs_.length->listen([this] {
                length_ = sharedLength();
                tell();
            });
    }
    length_ = sharedLength();
    tell();
}

void IvuSettingsFormModel::adoptLive(const IvuSettings& settings) {
    settings_ = settings;
    // A live change can come from elsewhere, so the outcome, mic readiness and chord flags are
    // refreshed along with the settings.
    outcome_ = inputs_.live->settingsOutcome();
    micReadiness_ = inputs_.live->micReadiness();
    chordTaken_ = inputs_.live->chordTaken();
    chordUnavailable_ = inputs_.live->chordUnavailable();
    tell();
}

void IvuSettingsFormModel::update(const Change& change) {
    WriteResult result = write(change, settings_, outcome_, inputs_.live, inputs_.store);
    switch (result.kind) {
        case WriteResult::Kind::saved:
            settings_ = std::move(result.settings);
            // A successful save also lifts an earlier unreadable outcome and clears any note.
            outcome_ = Outcome::loaded;
            note_.reset();
            break;
        // A failure keeps the previous settings and shows the error as a note.
        case WriteResult::Kind::failed: note_ = IvuFormCopy::notSaved(result.text); break;
        case WriteResult::Kind::unchanged: return;
    }
    tell();
}

void IvuSettingsFormModel::setLength(qevkit::IvuResponseLength length) {
    if (inputs_.length) {
        inputs_.length->set(length);
        // The length source supplies its own note, which may be empty, in place of any earlier
        // one.
        note_ = inputs_.length->note();
        length_ = sharedLength();
        tell();
        return;
    }
    // With neither source present, nothing changes and no tell is sent.
    if (!inputs_.shared) return;
    qevkit::SharedSettings::Values values;
    values.ivuResponseLength = length;
    const auto merged = inputs_.shared->merge(values, inputs_.writer, std::chrono::system_clock::now());
    if (merged) {
        length_ = length;
        note_.reset();
    } else {
        note_ = IvuFormCopy::notSaved(merged.error().text);
    }
    tell();
}

std::string IvuSettingsFormModel::historyFolder() const {
    return std::filesystem::path(inputs_.store.fileName()).parent_path().string();
}

void IvuSettingsFormModel::clearHistory() {
    const std::shared_ptr<IvuHistoryClears> clears = inputs_.clears;
    // The clears object is captured by shared_ptr, so the callback can post a cleared notice even
    // though the store is a local object.
    const IvuHistoryStore history(historyFolder(), [clears] {
        if (clears) clears->postCleared();
    });
    const auto cleared = history.clearEverywhere();
    if (cleared)
        note_.reset();
    else
        note_ = IvuFormCopy::notSaved(cleared.error().reason);
    tell();
}

void IvuSettingsFormModel::askMic(IvuMicMode mode) {
    if (mode == IvuMicMode::off) {
        update([](IvuSettings& s) { s.micMode = IvuMicMode::off; });
        return;
    }
    // Modes other than off are ignored until the mic is ready; off is written at once, with no
    // card.
    if (micReadiness_ != IvuMicReadiness::ready) return;
    pendingMic_ = mode;
    tell();
}

void IvuSettingsFormModel::allowMic() {
    if (!pendingMic_) return;
    const IvuMicMode mode = *pendingMic_;
    pendingMic_.reset();  // the card goes before the write
    tell();
    update([mode](IvuSettings& s) { s.micMode = mode; });
}

void IvuSettingsFormModel::keepMicOff() {
    if (!pendingMic_) return;
    pendingMic_.reset();
    tell();
}

std::optional<IvuSettingsFormModel::MicNote> IvuSettingsFormModel::micNote() const {
    switch (micReadiness_) {
        case IvuMicReadiness::needsSignedBuild:
            // needsSignedBuild always gives a note, wrapping the readiness line or an empty string
            // if there is none.
            return MicNote{IvuFormCopy::micOnlyOff(IvuMicWords::readinessLine(micReadiness_).value_or("")),
                           "ivu-mic-needs-build", false};
        case IvuMicReadiness::unsupportedLanguage:
            // For unsupportedLanguage with no readiness line, control falls through to the chord
            // checks.
            if (auto line = IvuMicWords::readinessLine(micReadiness_))
                return MicNote{std::move(*line), "ivu-mic-unsupported-language", false};
            break;
        case IvuMicReadiness::ready: break;
    }
    // Chord notes apply only in push-to-talk mode; chordTaken is checked first, so it wins when
    // both flags are set.
    if (chordTaken_ && settings_.micMode == IvuMicMode::pushToTalk)
        return MicNote{IvuFormCopy::text("qev.ivu.micMode.chordTaken"), "ivu-mic-chord-taken", true};
    if (chordUnavailable_ && settings_.micMode == IvuMicMode::pushToTalk)
        return MicNote{IvuMicWords::chordUnavailableLine(), "ivu-mic-chord-unavailable", true};
    return std::nullopt;
}

}  // namespace ivukit
