#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// How long the assistant's answers are. The raw values ("short", "medium",
// "long") are stored in the shared settings file.
enum class IvuResponseLength { short_, medium, long_ };

inline constexpr EnumName<IvuResponseLength> kIvuResponseLengthNames[] = {
    {IvuResponseLength::short_, "short"}, {IvuResponseLength::medium, "medium"}, {IvuResponseLength::long_, "long"}};
constexpr std::span<const EnumName<IvuResponseLength>> enumNames(IvuResponseLength) { return kIvuResponseLengthNames; }
static_assert(isNameTable(kIvuResponseLengthNames));

namespace IvuResponseLengths {

inline constexpr std::array<IvuResponseLength, 3> allCases = {IvuResponseLength::short_, IvuResponseLength::medium,
                                                              IvuResponseLength::long_};
inline constexpr IvuResponseLength standard = IvuResponseLength::medium;

}  // namespace IvuResponseLengths

}  // namespace qevkit
