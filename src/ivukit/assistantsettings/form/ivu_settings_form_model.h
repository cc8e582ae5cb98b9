#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/assistantsettings/length/ivu_length_model.h"
#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"
#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

// The state and the writes of the full assistant settings form, on the GUI
// thread. Every settings control writes through `update`: nothing while the
// file could not be read; through the running assistant when there is one;
// else through the store. The answer length goes to the shared settings and
// clearing the history deletes `history.json`; neither is refused while the
// settings file is unreadable.
class IvuSettingsFormModel {
public:
    using Change = std::function<void(IvuSettings&)>;
    using Outcome = IvuSettingsStore::Outcome;

    struct WriteResult {
        enum class Kind { saved, failed, unchanged };
        Kind kind = Kind::unchanged;
        IvuSettings settings;  // saved: the settings in force
        std::string text;      // failed: why
        static WriteResult saved(IvuSettings s) { return {Kind::saved, std::move(s), {}}; }
        static WriteResult failed(std::string why) { return {Kind::failed, {}, std::move(why)}; }
        static WriteResult unchanged() { return {}; }
        bool operator==(const WriteResult&) const = default;
    };

    struct Inputs {
        IvuSettingsStore store;
        std::shared_ptr<const qevkit::SharedSettings> shared;
        IvuLiveSettings* live = nullptr;           // none while the assistant is not running here
        std::shared_ptr<IvuHistoryClears> clears;  // tells the other processes of a clear
        std::string writer;                        // stamps the shared-settings writes
        // The process's answer-length model, shared with the other views;
        // none: the length is read and merged here.
        std::shared_ptr<IvuLengthModel> length;
    };

    explicit IvuSettingsFormModel(Inputs inputs);
    ~IvuSettingsFormModel();
    IvuSettingsFormModel(const IvuSettingsFormModel&) = delete;
    IvuSettingsFormModel& operator=(const IvuSettingsFormModel&) = delete;

    // The one settings write.
    static WriteResult write(const Change& change, const IvuSettings& current, Outcome outcome, IvuLiveSettings* live,
                             const IvuSettingsStore& store);
    static bool micModeOffered(IvuMicMode mode, IvuMicReadiness readiness) {
        return mode == IvuMicMode::off || readiness == IvuMicReadiness::ready;
    }

    // Each time the form is shown; follows the running assistant's changes.
    void load();
    void update(const Change& change);
    void setLength(qevkit::IvuResponseLength length);
    void clearHistory();
    // The microphone row's choice: Off at once, another mode asks first.
    void askMic(IvuMicMode mode);
    void allowMic();
    void keepMicOff();

    const IvuSettings& settings() const { return settings_; }
    Outcome outcome() const { return outcome_; }
    bool writable() const { return outcome_ != Outcome::unreadable; }
    qevkit::IvuResponseLength length() const { return length_; }
    const std::optional<IvuMicMode>& pendingMic() const { return pendingMic_; }
    const std::optional<std::string>& note() const { return note_; }
    IvuMicReadiness micReadiness() const { return micReadiness_; }
    bool chordTaken() const { return chordTaken_; }
    bool chordUnavailable() const { return chordUnavailable_; }
    bool hasLive() const { return inputs_.live != nullptr; }

    // The note under the microphone mode, if any.
    struct MicNote {
        std::string text;
        std::string id;
        bool warning = false;
        bool operator==(const MicNote&) const = default;
    };
    std::optional<MicNote> micNote() const;

    // Called after any state changed.
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    Inputs inputs_;
    IvuSettings settings_;
    Outcome outcome_ = Outcome::fresh;
    qevkit::IvuResponseLength length_ = qevkit::IvuResponseLength::medium;
    std::optional<IvuMicMode> pendingMic_;
    std::optional<std::string> note_;
    IvuMicReadiness micReadiness_ = IvuMicReadiness::needsSignedBuild;
    bool chordTaken_ = false;
    bool chordUnavailable_ = false;
    std::optional<std::uint64_t> subscription_;
    std::optional<IvuLengthModel::ListenerId> lengthListener_;
    std::function<void()> listener_;

    void adoptLive(const IvuSettings& settings);
    qevkit::IvuResponseLength sharedLength() const;
    std::string historyFolder() const;
    void tell() const {
        if (listener_) listener_();
    }
};

}  // namespace ivukit
