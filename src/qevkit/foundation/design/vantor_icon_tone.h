#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "qevkit/foundation/design/icon_hue.h"

namespace qevkit {

// The tone an icon takes: one of the hues, the on-accent colour (on an
// accent plate) or the alert colour.
class VantorIconTone {
public:
    enum class Kind { hue, onAccent, alert };

    static constexpr VantorIconTone hue(IconHue hue) { return VantorIconTone(Kind::hue, hue); }
    static constexpr VantorIconTone onAccent() { return VantorIconTone(Kind::onAccent, IconHue::violet); }
    static constexpr VantorIconTone alert() { return VantorIconTone(Kind::alert, IconHue::violet); }

    constexpr Kind kind() const { return kind_; }
    // Meaningful for Kind::hue only.
    constexpr IconHue iconHue() const { return hue_; }

    // The hue's raw value, "on-accent" or "alert".
    std::string figmaMode() const;
    // "color/icon-<hue>", "color/ivu-on-accent" or "color/alert".
    std::string figmaAlias() const;
    ColorToken color() const;
    std::size_t hash() const;

    // The six hues in order, then on-accent, then alert.
    static std::array<VantorIconTone, 8> all();

    bool operator==(const VantorIconTone&) const = default;

private:
    // Tones other than a hue carry violet, so derived equality holds.
    constexpr VantorIconTone(Kind kind, IconHue hue) : kind_(kind), hue_(hue) {}
    Kind kind_;
    IconHue hue_;
};

}  // namespace qevkit

template <>
struct std::hash<qevkit::VantorIconTone> {
    std::size_t operator()(const qevkit::VantorIconTone& tone) const noexcept { return tone.hash(); }
};
