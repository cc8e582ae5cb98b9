#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace qevkit {

// How long the assistant's answers are. The raw values ("short", "medium",
// "long") are stored in the shared settings file.
enum class IvuResponseLength { short_, medium, long_ };

namespace IvuResponseLengths {

inline constexpr std::array<IvuResponseLength, 3> allCases = {IvuResponseLength::short_, IvuResponseLength::medium,
                                                              IvuResponseLength::long_};
inline constexpr IvuResponseLength standard = IvuResponseLength::medium;

inline constexpr std::string_view rawValue(IvuResponseLength length) {
    switch (length) {
        case IvuResponseLength::short_: return "short";
        case IvuResponseLength::medium: return "medium";
        case IvuResponseLength::long_: return "long";
    }
    return "medium";
}

// Exactly one of the three raw values.
inline constexpr std::optional<IvuResponseLength> fromRaw(std::string_view raw) {
    for (IvuResponseLength length : allCases) {
        if (rawValue(length) == raw) return length;
    }
    return std::nullopt;
}

}  // namespace IvuResponseLengths

}  // namespace qevkit
