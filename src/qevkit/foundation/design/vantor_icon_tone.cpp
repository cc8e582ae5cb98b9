/*
 * Derives a tone's mode string, alias string and colour from its kind, calling the icon-hue
 * functions only for hue tones, and supplies the hash that std::hash uses.
 */
#include "qevkit/foundation/design/vantor_icon_tone.h"

namespace qevkit {

std::string VantorIconTone::figmaMode() const {
    switch (kind_) {
        case Kind::hue: return std::string(rawValue(hue_));
        case Kind::onAccent: return "on-accent";
        case Kind::alert: return "alert";
    }
    // Reached only by a kind value outside the three declared, which is treated as alert.
    return "alert";
}

std::string VantorIconTone::figmaAlias() const {
    switch (kind_) {
        case Kind::hue: return "color/" + figmaName(hue_);
        case Kind::onAccent: return "color/ivu-on-accent";
        case Kind::alert: return "color/alert";
    }
    return "color/alert";
}

ColorToken VantorIconTone::color() const {
    switch (kind_) {
        case Kind::hue: return qevkit::color(hue_);
        case Kind::onAccent: return IvuColor::onAccent;
        case Kind::alert: return VantorRole::alert;
    }
    return VantorRole::alert;
}

std::size_t VantorIconTone::hash() const {
    // On-accent and alert tones hash to their kind index alone, 1 or 2; this agrees with equality
    // because both carry violet. A hue tone's hash is the hash of its raw value, since its kind
    // index is 0.
    std::size_t seed = static_cast<std::size_t>(kind_);
    if (kind_ == Kind::hue) seed = seed * 31 + std::hash<std::string_view>{}(rawValue(hue_));
    return seed;
}

std::array<VantorIconTone, 8> VantorIconTone::all() {
    return {hue(IconHue::violet), hue(IconHue::indigo),  hue(IconHue::sky), hue(IconHue::cyan),
            hue(IconHue::orchid), hue(IconHue::magenta), onAccent(),        alert()};
}

}  // namespace qevkit
