#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/voice/settings/ivu_settings_store.h"
#include "ivukit/wording/explicit/ivu_explicit_voice.h"
#include "ivukit/wording/speech/ivu_slang_library.h"
#include "ivukit/wording/speech/ivu_speech_pattern_learner.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Where the assistant touches speech-register learning: the user's own
// turns teach the profile, and each finished reply is voiced in the user's
// register (their favourite greeting, and with explicit language chosen one
// short word of the explicit list), never changing what it says about a
// review. Both follow the settings file as it stands at that moment.
class IvuSpeechPatterns {
public:
    using Clock = std::chrono::system_clock;

    // What the hooks read on each call; every member but the folder may be
    // left empty.
    struct Hooks {
        IvuSettingsStore settings;
        IvuSpeechPatternStore store;
        std::shared_ptr<IvuSlangLibrary> slang;
        std::shared_ptr<const IvuExplicitVoice> voice;
        const qevkit::L10n* l10n = nullptr;  // none: the shared one
        std::function<Clock::time_point()> now;

        // The assistant's folder, holding settings.json and speech-pattern.json.
        explicit Hooks(const std::string& assistantFolder);

        void learn(const std::string& turn, IvuSpeechPatternLearner::Source source) const;
        std::string voiced(const std::string& line, const std::vector<std::string>& all, const std::string& seed) const;
        const qevkit::L10n& language() const { return l10n ? *l10n : qevkit::L10n::shared(); }
    };

    static constexpr std::string_view storeFileName = "speech-pattern.json";

    // The hooks' worker with its inputs given.
    static std::string voiced(const std::string& line, const std::vector<std::string>& all, const std::string& seed,
                              const std::optional<IvuSpeechProfile>& profile, bool speechOn,
                              std::optional<bool> explicitChosen, const IvuExplicitVoice* voice,
                              const qevkit::L10n& l10n);
    // "HIGH" when a line names a critical or high severity, "UNMEASURED"
    // when one says not measured, else none.
    static std::optional<std::string> severity(const std::vector<std::string>& lines, const qevkit::L10n& l10n);
    // The settings screen's progress line.
    static std::string progressLine(const IvuSpeechPatternStore& store, const qevkit::L10n& l10n);
};

}  // namespace ivukit
