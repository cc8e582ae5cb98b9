/*
 * Builds the nebula shader's uniform record from a palette and frame parameters, flattens it to a
 * float array, and forms the text key for a cached still frame. make copies each palette-driven
 * field, and values then hands the record out in field order. nebulaStillKey joins the pixel
 * count, the palette's hash key and three numbers written by nebulaNumberText.
 */
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ivukit {

// Example: fit 1.45 gives atan(1) = π/4 and a sine of 0.7071, so the distance is 1.95 / 0.7071 ≈
// 2.758.
float IvuNebulaUniforms::cameraDistance(float fit) { return 1.95f / std::sin(std::atan(fit / 1.45f)); }

IvuNebulaUniforms IvuNebulaUniforms::make(const IvuNebulaPalette& palette, int width, int height, double time,
                                          double motion, double hueTime) {
    // ringFade, moteFade, selfBg, steps, sky and boundR are never set here, so they keep their
    // member defaults (1, 1, 0, 48, 0, 2).
    IvuNebulaUniforms u;
    u.resX = static_cast<float>(width);
    u.resY = static_cast<float>(height);
    u.time = static_cast<float>(time);
    u.motion = static_cast<float>(motion);
    u.ringCount = static_cast<float>(palette.rings);
    u.exposure = palette.exposure;
    u.coreFill = palette.coreFill;
    u.moteCount = static_cast<float>(palette.nebulas);
    u.camDist = cameraDistance(palette.fit);
    u.hueLo = palette.hueLo;
    u.hueHi = palette.hueHi;
    u.bodyLo = palette.bodyLo;
    u.bodyHi = palette.bodyHi;
    u.ringLo = palette.ringLo;
    u.ringHi = palette.ringHi;
    u.moteBase = palette.moteBase;
    u.moteSpread = palette.moteSpread;
    u.hueDrift = palette.hueDrift;
    u.hueGradient = palette.hueGradient;
    u.ringGain = palette.ringGain;
    u.nebSigma = palette.nebSigma;
    u.nebGain = palette.nebGain;
    u.saturation = palette.saturation;
    u.hueTime = static_cast<float>(hueTime);
    return u;
}

std::array<float, IvuNebulaUniforms::count> IvuNebulaUniforms::values() const {
    std::array<float, count> out{};
    // A raw byte copy of the first 120 bytes; it yields the fields in declaration order because
    // the header's static_assert holds the struct at 30 floats with no padding.
    std::memcpy(out.data(), this, sizeof out);
    return out;
}

std::string nebulaNumberText(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

std::string nebulaStillKey(int pixels, const IvuNebulaPalette& palette, double time, double motion, double hueTime) {
    return std::to_string(pixels) + "|" + palette.hashKey() + "|" + nebulaNumberText(time) + "|" +
           nebulaNumberText(motion) + "|" + nebulaNumberText(hueTime);
}

}  // namespace ivukit
