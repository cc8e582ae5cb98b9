#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"

namespace ivukit {

// The quick microphone and speech toggles, one rule set wherever they show.
struct IvuQuickToggleFace {
    struct Icon {
        bool on = false;
        bool enabled = false;
        std::string help;
        bool operator==(const Icon&) const = default;
    };
    Icon mic;
    Icon speak;
    bool operator==(const IvuQuickToggleFace&) const = default;

    static IvuQuickToggleFace make(bool micLive, IvuMicReadiness readiness, bool hosting,
                                   const std::optional<std::string>& hostElsewhere, bool readAloud,
                                   bool speaksLanguage);
    // Speech off when it was on (stopping what is said now), else the
    // headline only.
    static void toggleSpeak(IvuLiveSettings& settings, const std::function<void()>& stopSpeaking);
    static void toggleSpeak(IvuVoiceRuntime& voice);
};

}  // namespace ivukit
