#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "qevkit/foundation/core/scheduler.h"

namespace testsupport {

// A real microphone posture with the machine's edge standing in: the
// settings it reads and writes are `settings`, the desktop takes every hot
// key it asks for, and the microphone is `listener`.
inline std::unique_ptr<ivukit::IvuMicPosture> ivuTestPosture(ivukit::IvuSettings& settings,
                                                             ivukit::IvuMicPosture::Listener listener,
                                                             qevkit::Scheduler& scheduler, const qevkit::Clock& clock) {
    ivukit::IvuMicPosture::Voice voice;
    voice.settings = [&settings] { return settings; };
    voice.update = [&settings](const std::function<void(ivukit::IvuSettings&)>& change) { change(settings); };
    voice.setChordTaken = [](bool) {};
    voice.setInputLevel = [](float) {};
    voice.refreshVoice = [] {};
    ivukit::IvuHotKeyService keys;
    keys.install = [](ivukit::IvuHotKeyService::Handler, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 1;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
    keys.registerKey = [](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 2;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.unregister = [](ivukit::IvuHotKeyService::Ref) {};
    return std::make_unique<ivukit::IvuMicPosture>(
        std::move(voice), std::move(listener), [] { return std::optional<qevkit::TimePoint>(); }, std::move(keys),
        scheduler, clock);
}

}  // namespace testsupport
