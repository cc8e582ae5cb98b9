#pragma once
#include <cstdint>
#include <limits>
#include <optional>

namespace qevkit {

// A finding's line number, read like std::optional<std::int64_t> but one
// word wide instead of two: a review holds one per finding. The one value
// it cannot hold, the smallest 64-bit integer, is its "absent"; the record
// reader takes that line as absent, as no source file has it.
class QevFindingLine {
public:
    static constexpr std::int64_t kAbsent = std::numeric_limits<std::int64_t>::min();

    constexpr QevFindingLine() = default;
    constexpr QevFindingLine(std::nullopt_t) {}
    constexpr QevFindingLine(std::int64_t line) : line_(line) {}
    constexpr QevFindingLine(const std::optional<std::int64_t>& line) : line_(line ? *line : kAbsent) {}

    constexpr bool has_value() const { return line_ != kAbsent; }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr std::int64_t operator*() const { return line_; }
    // Throws std::bad_optional_access when absent, as std::optional does.
    constexpr std::int64_t value() const {
        if (!has_value()) throw std::bad_optional_access();
        return line_;
    }
    constexpr std::int64_t value_or(std::int64_t fallback) const { return has_value() ? line_ : fallback; }
    constexpr void reset() { line_ = kAbsent; }

    constexpr std::optional<std::int64_t> toOptional() const {
        return has_value() ? std::optional<std::int64_t>(line_) : std::nullopt;
    }
    constexpr operator std::optional<std::int64_t>() const { return toOptional(); }

    friend constexpr bool operator==(QevFindingLine a, QevFindingLine b) { return a.line_ == b.line_; }
    friend constexpr bool operator==(QevFindingLine a, std::nullopt_t) { return !a.has_value(); }
    friend constexpr bool operator==(QevFindingLine a, std::int64_t b) { return a.line_ == b && a.has_value(); }
    friend constexpr bool operator==(QevFindingLine a, const std::optional<std::int64_t>& b) {
        return a == QevFindingLine(b);
    }
    friend constexpr bool operator==(const std::optional<std::int64_t>& a, QevFindingLine b) { return b == a; }
    friend constexpr bool operator!=(QevFindingLine a, const std::optional<std::int64_t>& b) { return !(a == b); }
    friend constexpr bool operator!=(const std::optional<std::int64_t>& a, QevFindingLine b) { return !(b == a); }

private:
    std::int64_t line_ = kAbsent;
};

}  // namespace qevkit
