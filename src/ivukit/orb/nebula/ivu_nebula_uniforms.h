#pragma once
#include <array>
#include <string>

#include "ivukit/orb/motion/ivu_nebula_palette.h"

namespace ivukit {

// The nebula program's one uniform record: thirty single-precision numbers
// in a fixed order, handed over as one float array.
struct IvuNebulaUniforms {
    float resX = 0, resY = 0, time = 0, motion = 0;
    float ringCount = 0, ringFade = 1, exposure = 0, coreFill = 0;
    float moteCount = 0, moteFade = 1, camDist = 0, selfBg = 0;
    float steps = 48, sky = 0;
    float hueLo = 0, hueHi = 0, bodyLo = 0, bodyHi = 0, ringLo = 0, ringHi = 0, moteBase = 0, moteSpread = 0;
    float boundR = 2, hueDrift = 0, hueGradient = 0, ringGain = 0, nebSigma = 0, nebGain = 0, saturation = 1;
    float hueTime = 0;

    static constexpr int count = 30;
    // A target of `width` by `height` pixels drawn at simulation `time`.
    static IvuNebulaUniforms make(const IvuNebulaPalette& palette, int width, int height, double time, double motion,
                                  double hueTime);
    // The camera distance that frames the orb at the palette's `fit`.
    static float cameraDistance(float fit);
    std::array<float, count> values() const;
};
static_assert(sizeof(IvuNebulaUniforms) == 120);

// The nebula program as text in the shading language (3.30 core): one
// full-screen triangle without vertex buffer, and the ray march.
namespace IvuNebulaShader {
inline constexpr const char* vertexName = "ivuNebulaVertex";
inline constexpr const char* fragmentName = "ivuNebulaFragment";
inline constexpr const char* uniformName = "ivuNebulaData";
const char* vertexSource();
const char* fragmentSource();
}  // namespace IvuNebulaShader

// The key of a still frame in the engine's process-wide cache: the
// palette's shader numbers, so a drift change shares renders.
std::string nebulaStillKey(int pixels, const IvuNebulaPalette& palette, double time, double motion, double hueTime);
// The default text of a double, shortest round-trip form.
std::string nebulaNumberText(double value);

}  // namespace ivukit
