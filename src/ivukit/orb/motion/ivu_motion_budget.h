#pragma once
#include <optional>
#include <string>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// How still a nebula face is drawn, or how it animates.
struct IvuNebulaPlan {
    enum class Kind { live, still };
    Kind kind = Kind::still;
    int fps = 0;           // live
    double timeScale = 1;  // live: simulation seconds per real second
    double time = 0;       // still: the simulation time drawn
    double motion = 0;     // target pulsation amplitude

    static IvuNebulaPlan live(int fps, double timeScale, double motion) {
        return {Kind::live, fps, timeScale, 0, motion};
    }
    static IvuNebulaPlan still(double time, double motion) { return {Kind::still, 0, 1, time, motion}; }
    bool runsFrames() const { return kind == Kind::live; }
    // The rate to tick at: a slow drift lowers it in proportion, never
    // below 12 nor above the plan's own rate; none for a still plan.
    std::optional<int> effectiveFPS(double driftScale) const;
    static bool shouldRun(const IvuNebulaPlan& plan, bool hasWindow, bool windowVisible, bool viewHidden) {
        return plan.runsFrames() && hasWindow && windowVisible && !viewHidden;
    }
    bool operator==(const IvuNebulaPlan&) const = default;
};

// The one place that decides how much an orb may move.
namespace IvuMotionBudget {
// An orb this size or smaller is always drawn still.
inline constexpr double stillMarkMaxSize = 32;
inline constexpr double stillTime = 5.6;
inline constexpr double aliveAmplitudeFloor = 0.6;
inline constexpr int aliveFPSFloor = 12;

inline bool drawsStill(double size) { return size <= stillMarkMaxSize; }
// Liveliness held into 0.6...1; 0.6 when not finite.
double alive(float liveliness);
// The level a listening or speaking orb follows, in 0...1 (NaN: 1); else 0.
double level(const IvuVoiceState& voice);
// The text key of a voice state's word in the accessibility label.
std::optional<std::string_view> stillWordKey(const IvuVoiceState& voice);
std::optional<std::string> stillWord(const IvuVoiceState& voice, const qevkit::L10n& l10n = qevkit::L10n::shared());
IvuNebulaPlan nebula(const IvuVoiceState& voice, bool reduceMotion, double size);
}  // namespace IvuMotionBudget

struct IvuOrbRing {
    enum class Style { dashed, broken, whole, filledDisc };
    static Style style(qevkit::HonestState::Kind kind);
};

namespace IvuOrbGeometry {
// The nebula fills the orb's square.
inline constexpr double nebulaDiameter(double size) { return size; }
}  // namespace IvuOrbGeometry

}  // namespace ivukit
