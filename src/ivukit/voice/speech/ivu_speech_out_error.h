#pragma once
#include <string>

#include "ivukit/wording/spoken/ivu_unavailable.h"

namespace ivukit {

// Why a line was not spoken.
struct IvuSpeechOutError {
    enum class Kind { unavailable, sidecar, cancelled };
    Kind kind = Kind::cancelled;
    IvuUnavailable reason;  // unavailable
    std::string code;       // sidecar

    static IvuSpeechOutError unavailable(IvuUnavailable why) { return {Kind::unavailable, why, {}}; }
    static IvuSpeechOutError sidecar(std::string code) { return {Kind::sidecar, {}, std::move(code)}; }
    static IvuSpeechOutError cancelled() { return {Kind::cancelled, {}, {}}; }
    // The audio came but no sound device took any of it.
    static IvuSpeechOutError noAudioOutput() { return sidecar("no-audio-output"); }

    bool operator==(const IvuSpeechOutError& other) const {
        if (kind != other.kind) return false;
        if (kind == Kind::unavailable) return reason == other.reason;
        if (kind == Kind::sidecar) return code == other.code;
        return true;
    }
    // "cancelled", "sidecar: <code>" or "unavailable: <phrase>".
    std::string text() const;
};

}  // namespace ivukit
