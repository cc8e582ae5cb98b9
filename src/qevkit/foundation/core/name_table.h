#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace qevkit {

// One row of an enumeration's name table: a value and its raw text, the
// form the value takes in files, keys and on the wire.
template <class E>
struct EnumName {
    E value;
    std::string_view raw;
};

// An enumeration takes part by keeping its table beside it, in its own
// namespace, where argument-dependent lookup finds it:
//
//   inline constexpr EnumName<Tone> kToneNames[] = {{Tone::plain, "plain"}, {Tone::vibe, "vibe"}};
//   constexpr std::span<const EnumName<Tone>> enumNames(Tone) { return kToneNames; }
//   static_assert(isNameTable(kToneNames));
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    { enumNames(value) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

// Rows in declaration order, one per value from the first, raw texts
// non-empty and distinct: what makes both lookups exact.
template <class E, std::size_t N>
constexpr bool isNameTable(const EnumName<E> (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].value) != i || table[i].raw.empty()) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (table[j].raw == table[i].raw) return false;
    }
    return true;
}

// The table's values in its order: an enumeration's every case.
template <class E, std::size_t N>
constexpr std::array<E, N> valuesOf(const EnumName<E> (&table)[N]) {
    std::array<E, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = table[i].value;
    return out;
}

// The value's raw text; empty for a value outside the table.
template <NamedEnum E>
constexpr std::string_view rawValue(E value) {
    const std::span<const EnumName<E>> table = enumNames(value);
    const auto index = static_cast<std::size_t>(value);
    return index < table.size() ? table[index].raw : std::string_view();
}

// Exact, case-sensitive match of a raw text.
template <NamedEnum E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const EnumName<E>& row : enumNames(E{}))
        if (row.raw == raw) return row.value;
    return std::nullopt;
}

}  // namespace qevkit
