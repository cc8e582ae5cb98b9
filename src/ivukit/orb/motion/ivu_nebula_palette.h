#pragma once
#include <string>

#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// Where an orb is drawn: the desktop's floating orb, or a night surface,
// which always takes the dark palette.
enum class IvuOrbSurface { desktop, night };

// The nebula's look: the numbers the shader reads as uniforms (hues are
// positions on its cosine colour ramp), and the live view's clock speeds.
struct IvuNebulaPalette {
    float hueLo = 0.13f;
    float hueHi = 0.40f;
    float bodyLo = 0.17f;
    float bodyHi = 0.36f;
    float ringLo = 0.15f;
    float ringHi = 0.30f;
    float moteBase = 0.14f;
    float moteSpread = 0.07f;
    int rings = 0;
    int nebulas = 11;
    float coreFill = 1.0f;
    float exposure = 1.25f;
    float fit = 0.62f;
    float hueDrift = 0.075f;
    float hueGradient = 0.06f;
    float ringGain = 0.5f;
    float nebSigma = 0.17f;
    float nebGain = 1.7f;
    float saturation = 1;
    float driftScale = 1;  // the clocks only; never passed to the shader
    float hueSpeed = 2.5f;
    float hueQuicken = 1;

    static IvuNebulaPalette ivu();
    static IvuNebulaPalette pellum();
    // The assistant's tuning, greyer and slower before a review is complete,
    // brighter with a lower body band when it found something.
    static IvuNebulaPalette forState(qevkit::HonestState::Kind kind);

    // Brighter for a voice level in 0...1; a level that is not finite
    // changes nothing.
    IvuNebulaPalette energised(double level) const;
    // The desktop orb draws no rings.
    IvuNebulaPalette on(IvuOrbSurface surface) const;
    // The 21 shader numbers, for still-image cache keys.
    std::string hashKey() const;

    bool operator==(const IvuNebulaPalette&) const = default;
};

}  // namespace ivukit
