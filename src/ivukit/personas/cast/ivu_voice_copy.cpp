/*
 * Holds the assistant's fixed English lines in a key-to-text table built from an included row
 * list, and serves them with optional placeholder filling. text() is the lookup; reasonWords maps
 * an unavailability kind to a localisation key, while reason returns the kind's own phrase. The
 * remaining helpers fetch fixed localised phrases by key.
 */
#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit::VoiceCopy {

namespace {

std::string_view voiceReasonKey(IvuUnavailable::Kind kind) {
    using K = IvuUnavailable::Kind;
    switch (kind) {
        case K::sidecarExited: return "qev.ivu.reason.sidecarExited";
        case K::voiceNotInstalled: return "qev.ivu.reason.voiceNotInstalled";
        case K::micPermissionDenied: return "qev.ivu.reason.micPermissionDenied";
        case K::micDeliversSilence: return "qev.ivu.reason.micDeliversSilence";
        case K::onDeviceRecognitionUnsupported: return "qev.ivu.reason.onDeviceRecognitionUnsupported";
        case K::modelUnreachable: return "qev.ivu.reason.modelUnreachable";
        case K::noVoiceForLanguage: return "qev.ivu.reason.noVoiceForLanguage";
    }
    // Reached only if the kind holds a value outside the listed enumerators; the sidecar-exited
    // key serves as the default.
    return "qev.ivu.reason.sidecarExited";
}

}  // namespace

const std::unordered_map<std::string, std::string>& catalog() {
    // The immediately invoked lambda fills the static map once, on the first call, and later calls
    // reuse it.
    static const std::unordered_map<std::string, std::string> lines = [] {
        struct Row {
            const char* key;
            const char* text;
        };
        static constexpr Row kRows[] = {
#include "ivukit/personas/cast/ivu_voice_copy_lines.inc"
        };
        std::unordered_map<std::string, std::string> merged;
        for (const Row& row : kRows) merged.emplace(row.key, row.text);  // the first text of a key stays
        return merged;
    }();
    return lines;
}

std::optional<std::string> text(std::string_view key, const qevkit::L10n& l10n) {
    const auto& lines = catalog();
    const auto it = lines.find(std::string(key));
    if (it == lines.end()) return std::nullopt;
    // A line without "{{" skips the localisation service and is returned as stored; any other line
    // is handed to fillingAssistant.
    if (it->second.find("{{") == std::string::npos) return it->second;
    return l10n.fillingAssistant(it->second);
}

std::string reasonWords(const IvuUnavailable& why, const qevkit::L10n& l10n) {
    return l10n.t(voiceReasonKey(why.kind));
}

std::string reason(const IvuUnavailable& why) { return std::string(why.phrase()); }

std::string englishOnlyVoice(const qevkit::L10n& l10n) { return l10n.t("qev.voice.englishOnlyVoice"); }
std::string plainStale(const qevkit::L10n& l10n) { return l10n.t("qev.voice.plainStale"); }
std::string explainedByIvu(const qevkit::L10n& l10n) { return l10n.t("qev.voice.explainedByIvu"); }
std::string inEnglish(const qevkit::L10n& l10n) { return l10n.t("qev.voice.inEnglish"); }

}  // namespace ivukit::VoiceCopy
