/*
 * Holds the GLSL 330 sources for one full-target nebula pass. The vertex stage makes a covering
 * triangle from the vertex index alone, and the fragment stage ray-marches the nebula per pixel.
 * It reads every input from the single 30-float array `ivuNebulaData`, so whatever fills that
 * array must write the values in the index order the fragment source names.
 */
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"

namespace ivukit::IvuNebulaShader {

// Vertices 0, 1, 2 at (-1, -1), (3, -1), (-1, 3) cover the whole target.
const char* vertexSource() {
    // The shader reads no vertex attributes, so a draw of three vertices is enough; the parts of
    // the triangle beyond the -1...1 clip square are clipped away.
    return R"glsl(#version 330 core
void main() {
    float x = gl_VertexID == 1 ? 3.0 : -1.0;
    float y = gl_VertexID == 2 ? 3.0 : -1.0;
    gl_Position = vec4(x, y, 0.0, 1.0);
}
)glsl";
}

// A ray from the camera marches through the body (a noisy sphere lit from
// one side, with a rim and a white-hot heart), up to four tilted rings and
// up to eleven small elongated nebulas in orbit; the light is tone-mapped,
// greyed by the saturation and faded out towards a circle. The colour is
// premultiplied by coverage, and no channel exceeds the alpha.
const char* fragmentSource() {
    // Each name is a macro over one slot of `ivuNebulaData`, so the index (for example `hueTime`
    // at 29) is the contract with the code that fills the array. Ring and nebula counts are
    // rounded and capped at 4 and 11, and the last of each is scaled by `ringFade` or `moteFade`.
    // The march clips the view ray to a sphere of radius `boundR` and takes at most 48 steps, or
    // `steps` if fewer, from a start jittered per pixel. It builds light front to back and stops
    // once transmittance drops below 0.035. Fewer steps raise `stepK` (24 steps gives 2), which
    // widens the ring edges and thins the fine grain. Nebulas are skipped beyond a squared reach
    // of 0.5 x (nebSigma/0.088)^2, about 1.87 for the default sigma 0.17. With `selfBg` above 0.5
    // the frame draws its own starfield and stays opaque; otherwise alpha comes from the absorbed
    // light or the brightness, `sky` raises it, and both colour and alpha fade out between radii
    // 0.40 and 0.50.
    return R"glsl(#version 330 core
uniform float ivuNebulaData[30];
out vec4 fragColor;

#define resX ivuNebulaData[0]
#define resY ivuNebulaData[1]
#define uTime ivuNebulaData[2]
#define uMotion ivuNebulaData[3]
#define ringCount ivuNebulaData[4]
#define ringFade ivuNebulaData[5]
#define exposure ivuNebulaData[6]
#define coreFill ivuNebulaData[7]
#define moteCount ivuNebulaData[8]
#define moteFade ivuNebulaData[9]
#define camDist ivuNebulaData[10]
#define selfBg ivuNebulaData[11]
#define steps ivuNebulaData[12]
#define sky ivuNebulaData[13]
#define hueLo ivuNebulaData[14]
#define hueHi ivuNebulaData[15]
#define bodyLo ivuNebulaData[16]
#define bodyHi ivuNebulaData[17]
#define ringLo ivuNebulaData[18]
#define ringHi ivuNebulaData[19]
#define moteBase ivuNebulaData[20]
#define moteSpread ivuNebulaData[21]
#define boundR ivuNebulaData[22]
#define hueDrift ivuNebulaData[23]
#define hueGradient ivuNebulaData[24]
#define ringGain ivuNebulaData[25]
#define nebSigma ivuNebulaData[26]
#define nebGain ivuNebulaData[27]
#define saturation ivuNebulaData[28]
#define hueTime ivuNebulaData[29]

const vec3 KEY = vec3(-0.4736, 0.5638, 0.6766);
const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);

float gmod(float x, float y) { return x - y * floor(x / y); }

float hash31(vec3 p) {
    p = fract(0.3183099 * p + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float vnoise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    vec3 u = f * f * (3.0 - 2.0 * f);
    float n000 = hash31(i);
    float n100 = hash31(i + vec3(1.0, 0.0, 0.0));
    float n010 = hash31(i + vec3(0.0, 1.0, 0.0));
    float n110 = hash31(i + vec3(1.0, 1.0, 0.0));
    float n001 = hash31(i + vec3(0.0, 0.0, 1.0));
    float n101 = hash31(i + vec3(1.0, 0.0, 1.0));
    float n011 = hash31(i + vec3(0.0, 1.0, 1.0));
    float n111 = hash31(i + vec3(1.0, 1.0, 1.0));
    float x00 = mix(n000, n100, u.x);
    float x10 = mix(n010, n110, u.x);
    float x01 = mix(n001, n101, u.x);
    float x11 = mix(n011, n111, u.x);
    return mix(mix(x00, x10, u.y), mix(x01, x11, u.y), u.z);
}

// Octaves of value noise, amplitude halving from 0.5, p x 2.03 each.
float fbmOctaves(vec3 p, int octaves) {
    float sum = 0.0;
    float amp = 0.5;
    for (int i = 0; i < octaves; i++) {
        sum += amp * vnoise(p);
        p *= 2.03;
        amp *= 0.5;
    }
    return sum;
}

float fbm(vec3 p) { return fbmOctaves(p, 3); }

float fbm2(vec3 p) { return fbmOctaves(p, 2); }

float warpFbm(vec3 p, float t) {
    vec3 q = vec3(fbm2(p + vec3(0.0, 1.3, 0.20 * t)), fbm2(p + vec3(2.3, 0.7, -0.15 * t)),
                  fbm2(p + vec3(-1.1, 3.2, 0.12 * t)));
    return fbm(p + 1.95 * q);
}

vec3 palette(float x) {
    vec3 a = vec3(0.55, 0.42, 0.62);
    vec3 b = vec3(0.55, 0.50, 0.55);
    vec3 c = vec3(1.0, 1.0, 1.0);
    vec3 d = vec3(0.0, 0.28, 0.60);
    return a + b * cos(6.2831853 * (c * x + d));
}

float brandHue(float x) {
    float span = hueHi - hueLo;
    float u = (x - hueLo) / span;
    float tri = abs(2.0 * fract(u / 2.0) - 1.0);
    return hueHi - tri * span;
}

vec3 brandPalette(float x) { return palette(brandHue(x)); }

vec3 ringPalette(float x) {
    return palette(mix(ringLo, ringHi, (brandHue(x) - hueLo) / (hueHi - hueLo)));
}

mat3 rotX(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(1.0, 0.0, 0.0), vec3(0.0, c, s), vec3(0.0, -s, c));
}

mat3 rotY(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(c, 0.0, -s), vec3(0.0, 1.0, 0.0), vec3(s, 0.0, c));
}

mat3 rotZ(float a) {
    float c = cos(a), s = sin(a);
    return mat3(vec3(c, s, 0.0), vec3(-s, c, 0.0), vec3(0.0, 0.0, 1.0));
}

vec3 aces(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec3 background(vec2 uv, float t) {
    float r2 = dot(uv, uv);
    float v = 1.0 - 0.80 * r2;
    vec3 bg = vec3(0.0042, 0.0032, 0.0100) * clamp(v, 0.0, 1.0) + 0.006 * vec3(0.35, 0.20, 0.70) * exp(-2.4 * r2);
    vec2 g = 150.0 * uv;
    vec2 cell = floor(g);
    vec2 f = fract(g);
    float s = hash31(vec3(cell, 1.0));
    float present = smoothstep(0.9958, 0.9998, s);
    vec2 jitter = vec2(hash31(vec3(cell, 7.0)), hash31(vec3(cell, 13.0)));
    vec2 dv = f - jitter;
    float twinkle = 0.58 + 0.42 * sin(1.6 * t + 90.0 * s);
    bg += present * exp(-20.0 * dot(dv, dv)) * twinkle * vec3(0.80, 0.86, 1.00) * 0.46;
    return bg;
}

void main() {
    vec2 fragCoord = gl_FragCoord.xy;
    int nRings = min(int(ringCount + 0.5), 4);
    int nMotes = min(int(moteCount + 0.5), 11);
    vec2 res = vec2(resX, resY);
    vec2 uv = (fragCoord - 0.5 * res) / min(resX, resY);
    float t = uTime;
    float m = uMotion;

    float heartbeat = pow(0.5 + 0.5 * sin(2.15 * t), 4.0);
    float coreR = 0.80 * (1.0 + m * (0.058 * sin(1.25 * t) + 0.038 * heartbeat));
    float coreBright = 1.0 + m * (0.50 * heartbeat + 0.22 * sin(0.80 * t));
    float ringBright = 1.0 + m * (0.34 * heartbeat + 0.14 * sin(1.05 * t));

    float ca = m * (0.085 * sin(0.13 * t) + 0.045 * sin(0.37 * t + 1.1));
    mat3 sway = rotY(ca);
    vec3 ro = sway * vec3(0.0, 0.05 * m * sin(0.30 * t), camDist);
    vec3 rd = sway * normalize(vec3(uv.x, uv.y, -1.45));

    mat3 ringMat[4];
    float ringDir[4];
    for (int i = 0; i < 4; i++) {
        ringMat[i] = mat3(1.0);
        ringDir[i] = 1.0;
        if (i >= nRings) continue;
        float fi = float(i);
        float dir = gmod(fi, 2.0) < 0.5 ? 1.0 : -1.0;
        float tumble = 0.13 * m;
        float tiltX = 0.55 + 0.62 * fi + tumble * sin(0.18 * t + 1.3 * fi);
        float tiltZ = 0.85 - 0.34 * fi + tumble * cos(0.15 * t + fi);
        float precess = dir * t * (0.10 + 0.045 * fi) * (0.35 + 0.65 * m);
        ringMat[i] = rotX(tiltX) * rotZ(tiltZ) * rotY(precess);
        ringDir[i] = dir;
    }

    vec3 motePos[11];
    vec3 moteVel[11];
    float moteHue[11];
    float moteAmp[11];
    for (int i = 0; i < 11; i++) {
        motePos[i] = vec3(0.0);
        moteVel[i] = vec3(1.0, 0.0, 0.0);
        moteHue[i] = 0.0;
        moteAmp[i] = 0.0;
        if (i >= nMotes) continue;
        float fi = float(i);
        float dir = gmod(fi, 2.0) < 0.5 ? 1.0 : -1.0;
        float rr = coreR * (1.20 + 0.62 * fract(0.3197 * fi));
        float speed = dir * (0.42 + 0.28 * fract(0.7215 * fi));
        float ang = t * speed + 2.39996323 * fi;
        float bob = 0.24 * rr * sin(0.6 * t + 1.7 * fi);
        mat3 orient = rotX(0.85 * fi + 0.40) * rotZ(0.62 * fi);
        vec3 pos = orient * vec3(rr * cos(ang), bob, rr * sin(ang));
        vec3 posN = orient * vec3(rr * cos(ang + 0.06), bob, rr * sin(ang + 0.06));
        motePos[i] = pos;
        moteVel[i] = normalize(posN - pos + vec3(1e-4));
        moteHue[i] = moteSpread * fi + moteBase + 0.12 * sin(0.45 * t + fi);
        float face = 0.50 + 0.50 * smoothstep(-rr, rr, pos.z);
        float breath = 0.72 + 0.28 * sin(1.6 * t + 2.1 * fi);
        float fade = i == nMotes - 1 ? moteFade : 1.0;
        float lit = mix(0.42, 1.0, 0.5 + 0.5 * dot(normalize(pos + vec3(1e-4)), KEY));
        moteAmp[i] = face * breath * fade * lit;
    }

    float b = dot(ro, rd);
    float c = dot(ro, ro) - boundR * boundR;
    float disc = b * b - c;
    vec3 col = vec3(0.0);
    float T = 1.0;
    if (disc > 0.0) {
        float root = sqrt(disc);
        float near = max(-b - root, 0.0);
        float far = -b + root;
        float dt = (far - near) / steps;
        float stepK = 48.0 / max(steps, 1.0);
        float jitter = hash31(vec3(fragCoord.x, fragCoord.y, 17.0));
        float s = near + dt * jitter;
        float moteReach = 0.50 * nebSigma * nebSigma / (0.088 * 0.088);
        for (int k = 0; k < 48; k++) {
            if (float(k) >= steps) break;
            vec3 p = ro + s * rd;
            float r = length(p);
            vec3 E = vec3(0.0);
            float D = 0.0;
            if (r < 1.02 * coreR) {
                float n = warpFbm(1.7 * p + vec3(0.0, 0.0, 0.16 * t), t);
                float shell = 1.0 - smoothstep(0.90 * coreR, coreR, r);
                float dCore = pow(max(shell, 0.0), 1.15) * mix(0.86, 1.0, n) * (0.60 + 0.80 * coreFill);
                vec3 N = p / max(r, 1e-4);
                float g1 = 1.0 - abs(2.0 * vnoise(9.0 * N + vec3(0.0, 0.0, 0.05 * t)) - 1.0);
                float g2 = 1.0 - abs(2.0 * vnoise(23.0 * N - vec3(0.0, 0.0, 0.03 * t)) - 1.0);
                float fine = 0.38 / stepK;
                float grain = (1.0 - fine) * g1 + fine * g2;
                float band = 0.5 + 0.5 * sin(15.0 * N.y + 8.0 * n + 5.0 * grain + 0.10 * t);
                float tex = mix(0.26, 1.74, grain) * mix(0.74, 1.20, band);
                float bK = dot(p, KEY);
                float chord = -bK + sqrt(max(bK * bK - (r * r - coreR * coreR), 0.0));
                float shade = exp(-chord * (2.6 + 2.6 * coreFill));
                float lam = 0.5 + 0.5 * dot(N, KEY);
                float key = mix(0.010, 1.0, shade * lam * lam * lam);
                float rimBase = max(1.0 - abs(dot(N, rd)), 0.0);
                float rim = rimBase * rimBase * rimBase * smoothstep(0.60 * coreR, 0.99 * coreR, r);
                float hMix = clamp(0.92 * smoothstep(0.06, 0.45, key) + 0.08 * grain, 0.0, 1.0);
                float ga = 0.105 * hueTime;
                vec2 gd = vec2(0.6 * cos(ga) + 0.4 * sin(ga), 0.6 * sin(ga) - 0.4 * cos(ga));
                float shift = hueDrift * sin(0.21 * hueTime + 1.9 * N.y + 1.1 * N.x) + hueGradient * dot(N.xy, gd);
                vec3 C = palette(clamp(mix(bodyHi, bodyLo, hMix) + shift, hueLo, hueHi));
                float h = (1.0 - smoothstep(0.0, 0.30 * coreR, length(p - 0.32 * coreR * KEY))) *
                          (0.30 + 0.14 * coreFill);
                C = mix(C, vec3(0.98, 0.82, 1.18), h);
                float grey = dot(C, vec3(0.33));
                C = mix(vec3(grey), C, 1.02);
                float lit = max(key, 0.45 * h);
                E += C * dCore * coreBright * lit * tex * (8.0 + 2.8 * coreFill) +
                     C * rim * shell * 2.60 * coreBright * mix(0.03, 1.0, lam);
                D += dCore * (3.4 + 3.6 * coreFill);
            }
            for (int i = 0; i < 4; i++) {
                if (i >= nRings) break;
                float fi = float(i);
                vec3 pl = ringMat[i] * p;
                float tube = 0.055 + 0.008 * fi;
                float w = tube * tube;
                vec2 q = vec2(length(pl.xz) - (0.88 + 0.34 * fi), pl.y);
                float d2 = dot(q, q);
                float glow = exp(-d2 / (0.78 * w)) + 0.42 * exp(-d2 / (5.2 * w));
                float ang = atan(pl.z, pl.x);
                float dir = ringDir[i];
                float arc = 0.38 + 0.62 * cos(ang * (3.0 + 1.15 * fi) - dir * t * (1.05 + 0.34 * fi) * (0.30 + 0.70 * m));
                vec3 colour = ringPalette(0.14 * fi + 0.36 + 0.14 * sin(2.4 * ang + 0.38 * dir * t));
                float rf = glow * (0.55 + 0.70 * arc);
                float fade = i == nRings - 1 ? ringFade : 1.0;
                float rl = 0.5 + 0.5 * dot(p / max(r, 1e-4), KEY);
                float ringLit = mix(0.05, 1.0, rl * rl);
                float edge = exp(-d2 / (0.28 * w * stepK)) / sqrt(stepK);
                E += colour * (0.42 * rf + 3.35 * edge) * ringBright * ringLit * fade * ringGain;
                float cord = exp(-d2 / (2.2 * w * stepK));
                D += (1.25 * rf + 5.0 * cord / stepK) * fade;
            }
            for (int i = 0; i < 11; i++) {
                if (i >= nMotes) break;
                vec3 dm = p - motePos[i];
                if (dot(dm, dm) > moteReach) continue;
                float along = dot(dm, moteVel[i]);
                vec3 perp = dm - along * moteVel[i];
                float dd = along * along / (1.95 * 1.95) + dot(perp, perp);
                float sigma2 = nebSigma * nebSigma;
                float puff = exp(-dd / sigma2) + 0.26 * exp(-dd / (4.5 * sigma2));
                float a = moteAmp[i] * (0.48 + 0.56 * coreFill) * nebGain;
                E += brandPalette(moteHue[i]) * puff * a * (0.88 + 0.46 * m * heartbeat);
                D += 0.44 * puff * a;
            }
            col += T * E * dt;
            T *= exp(-D * dt);
            if (T < 0.035) break;
            s += dt;
        }
    }

    vec3 bg = selfBg > 0.5 ? background(uv, t) : vec3(0.0);
    vec3 outColor = bg * T + col;
    float alpha = 1.0;
    if (selfBg < 0.5) {
        float lum = dot(aces(col * exposure), LUMA);
        alpha = clamp(max(1.0 - T, lum), 0.0, 1.0);
    }
    float hd = length(uv);
    float haloK = selfBg > 0.5 ? 17.0 : 40.0;
    outColor += vec3(0.55, 0.32, 1.00) * exp(-haloK * hd * hd) * 0.011 * (1.0 + 0.55 * heartbeat * m) * (1.0 - 0.72 * sky);
    outColor = aces(outColor * exposure);
    outColor = pow(outColor, vec3(1.0 / 2.2));
    if (selfBg < 0.5 && sky > 0.0) {
        float lumOut = dot(outColor, LUMA);
        float cov = pow(clamp(alpha, 0.0, 1.0), 0.62);
        alpha = mix(alpha, cov, sky);
        outColor += vec3(0.058, 0.050, 0.195) * cov * (1.0 - lumOut) * sky;
    }
    float Y = dot(outColor, LUMA);
    outColor = mix(vec3(Y), outColor, saturation);
    if (selfBg < 0.5) {
        float f = 1.0 - smoothstep(0.40, 0.50, hd);
        outColor *= f;
        alpha *= f;
    }
    // Qt composes premultiplied pixels: a channel above the alpha is not
    // one, and turns to a false hue once unpremultiplied. The glow keeps
    // its light by raising the alpha instead.
    alpha = max(alpha, max(outColor.r, max(outColor.g, outColor.b)));
    fragColor = vec4(outColor, alpha);
}
)glsl";
}

}  // namespace ivukit::IvuNebulaShader
