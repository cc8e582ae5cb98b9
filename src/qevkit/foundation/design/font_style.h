#pragma once

namespace qevkit {

enum class FontWeight { light, regular, medium, semibold, bold };
enum class FontDesign { standard, rounded, monospaced };

// A system font at a fixed size in points (device-independent pixels).
struct FontStyle {
    double size = 13;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;
    bool operator==(const FontStyle&) const = default;
};

}  // namespace qevkit
