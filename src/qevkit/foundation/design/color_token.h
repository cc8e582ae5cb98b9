#pragma once
#include <cstdint>

namespace qevkit {

// The two appearances every adaptive colour has a value for.
enum class Appearance { light, dark };

// One concrete sRGB colour: 8-bit channels and an opacity in 0...1.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double alpha = 1.0;

    // 0xRRGGBB; bits 24 to 31 are ignored.
    static constexpr Rgba fromHex(std::uint32_t hex, double opacity = 1.0) {
        return Rgba{static_cast<std::uint8_t>((hex >> 16) & 0xFF), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
                    static_cast<std::uint8_t>(hex & 0xFF), opacity};
    }
    constexpr std::uint32_t hex() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
    }
    bool operator==(const Rgba&) const = default;
};

// A named colour of the kit: one value for the light appearance and one for
// the dark one. Fixed colours hold the same value twice.
struct ColorToken {
    Rgba light;
    Rgba dark;

    // Light first, dark second; always fully opaque.
    static constexpr ColorToken adaptive(std::uint32_t lightHex, std::uint32_t darkHex) {
        return ColorToken{Rgba::fromHex(lightHex), Rgba::fromHex(darkHex)};
    }
    // The same under every appearance; the opacity is kept as given.
    static constexpr ColorToken fixed(std::uint32_t hex, double opacity = 1.0) {
        return ColorToken{Rgba::fromHex(hex, opacity), Rgba::fromHex(hex, opacity)};
    }

    constexpr Rgba resolve(Appearance appearance) const { return appearance == Appearance::dark ? dark : light; }
    constexpr bool isFixed() const { return light == dark; }
    bool operator==(const ColorToken&) const = default;
};

}  // namespace qevkit
