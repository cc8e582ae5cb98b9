#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vantorel {

// An enumeration's raw texts in one table beside it, read both ways.
template <class E, std::size_t N>
struct RawNames {
    std::array<std::pair<E, std::string_view>, N> rows;

    constexpr std::string_view of(E value) const {
        for (const auto& [e, name] : rows)
            if (e == value) return name;
        return {};
    }
    // Exact, case-sensitive.
    constexpr std::optional<E> parse(std::string_view raw) const {
        for (const auto& [e, name] : rows)
            if (name == raw) return e;
        return std::nullopt;
    }
    constexpr std::array<E, N> values() const {
        std::array<E, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].first;
        return out;
    }
};

}  // namespace vantorel
