/*
 * Builds the nebula's look as plain values. `ivu()` gives the defaults, `pellum()` a preset over
 * them, and `forState` a copy of the defaults retuned by review state. `energised` and `on` each
 * return a brightened or ring-stripped copy without touching the original, and `hashKey` turns the
 * shader numbers into text for cache keys.
 */
#include "ivukit/orb/motion/ivu_nebula_palette.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ivukit {

IvuNebulaPalette IvuNebulaPalette::ivu() { return {}; }

// Sets every shader number except `saturation`, `hueSpeed` and `hueQuicken`, so those three and
// `driftScale` keep the defaults (1, 2.5, 1 and 1).
IvuNebulaPalette IvuNebulaPalette::pellum() {
    IvuNebulaPalette p;
    p.hueLo = 0.13f;
    p.hueHi = 0.60f;
    p.bodyLo = 0.23f;
    p.bodyHi = 0.38f;
    p.ringLo = 0.15f;
    p.ringHi = 0.36f;
    p.moteBase = 0.55f;
    p.moteSpread = 0.11f;
    p.rings = 4;
    p.nebulas = 11;
    p.coreFill = 1.0f;
    p.exposure = 1.2f;
    p.fit = 0.275f;
    p.hueDrift = 0;
    p.hueGradient = 0;
    p.ringGain = 1.0f;
    p.nebSigma = 0.088f;
    p.nebGain = 1.0f;
    return p;
}

IvuNebulaPalette IvuNebulaPalette::forState(qevkit::HonestState::Kind kind) {
    using Kind = qevkit::HonestState::Kind;
    struct StateTuning {
        float saturation, nebGain, hueGradient, hueDrift, driftScale, exposure, bodyHi, bodyLo;
    };
    // The starting tuning is the `completeClean` one, which is why that case only breaks.
    // `completeWithFindings` differs from it only in exposure (1.32 against 1.25) and in a lower
    // body band (0.27/0.13 against 0.36/0.17).
    StateTuning t{1.0f, 1.7f, 0.06f, 0.075f, 1.0f, 1.25f, 0.36f, 0.17f};
    switch (kind) {
        case Kind::neverOpened: t = {0.5f, 1.1f, 0.02f, 0, 0.72f, 1.0f, 0.36f, 0.17f}; break;
        case Kind::partiallyReviewed: t = {0.74f, 1.35f, 0.06f, 0.02f, 0.86f, 1.1f, 0.36f, 0.17f}; break;
        case Kind::completeClean: break;
        case Kind::completeWithFindings: t = {1.0f, 1.7f, 0.06f, 0.075f, 1.0f, 1.32f, 0.27f, 0.13f}; break;
    }
    // Starts from the defaults, so fields the tuning does not list, such as the hue span, rings
    // and fit, stay as `ivu()` has them.
    IvuNebulaPalette p = ivu();
    p.saturation = t.saturation;
    p.nebGain = t.nebGain;
    p.hueGradient = t.hueGradient;
    p.hueDrift = t.hueDrift;
    p.driftScale = t.driftScale;
    p.exposure = t.exposure;
    p.bodyHi = t.bodyHi;
    p.bodyLo = t.bodyLo;
    return p;
}

IvuNebulaPalette IvuNebulaPalette::energised(double level) const {
    IvuNebulaPalette p = *this;
    if (!std::isfinite(level)) return p;
    // The level is held into 0...1 before scaling. For example, level 0.5 on the defaults gives
    // exposure 1.25 x 1.15 = 1.4375 and nebGain 1.7 x 1.3 = 2.21, and any level above 1 acts as 1.
    const double c = std::min(std::max(level, 0.0), 1.0);
    p.exposure = static_cast<float>(exposure * (1 + 0.3 * c));
    p.nebGain = static_cast<float>(nebGain * (1 + 0.6 * c));
    return p;
}

IvuNebulaPalette IvuNebulaPalette::on(IvuOrbSurface surface) const {
    IvuNebulaPalette p = *this;
    // A night surface keeps whatever ring count the palette already had.
    if (surface == IvuOrbSurface::desktop) p.rings = 0;
    return p;
}

std::string IvuNebulaPalette::hashKey() const {
    // The order is fixed: two palettes give the same key only when these 21 numbers match in
    // order. `driftScale` is left out because it never reaches the shader, and the two ints are
    // cast to float.
    const float numbers[] = {hueLo,
                             hueHi,
                             bodyLo,
                             bodyHi,
                             ringLo,
                             ringHi,
                             moteBase,
                             moteSpread,
                             static_cast<float>(rings),
                             static_cast<float>(nebulas),
                             coreFill,
                             exposure,
                             fit,
                             hueDrift,
                             hueGradient,
                             ringGain,
                             nebSigma,
                             nebGain,
                             saturation,
                             hueSpeed,
                             hueQuicken};
    std::string key;
    for (const float number : numbers) {
        if (!key.empty()) key += ',';
        char buffer[32];
        // `std::to_chars` without a format writes the shortest text that reads back to the same
        // float, so equal numbers give equal text; 32 bytes is ample for one float.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        key.append(buffer, result.ptr);
    }
    return key;
}

}  // namespace ivukit
