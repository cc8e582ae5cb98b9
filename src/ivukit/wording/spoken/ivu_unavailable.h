#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ivukit {

// Why a capability of the assistant is missing. The voice and the wording
// both speak of it: the wording gate refuses calm words about it.
struct IvuUnavailable {
    enum class Kind {
        sidecarExited,
        voiceNotInstalled,
        micPermissionDenied,
        micDeliversSilence,
        onDeviceRecognitionUnsupported,
        modelUnreachable,
        noVoiceForLanguage
    };
    Kind kind = Kind::voiceNotInstalled;
    int32_t exitCode = 0;  // only for sidecarExited

    static IvuUnavailable sidecarExited(int32_t code) { return {Kind::sidecarExited, code}; }
    static IvuUnavailable of(Kind kind) { return {kind, 0}; }

    bool operator==(const IvuUnavailable& other) const {
        return kind == other.kind && (kind != Kind::sidecarExited || exitCode == other.exitCode);
    }

    // The fixed English phrase that fills a template's {reason}.
    std::string_view phrase() const;
};

}  // namespace ivukit
