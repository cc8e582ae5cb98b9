#pragma once
#include <cstdint>
#include <limits>
#include <optional>

namespace qevkit {

// The value a one-word optional keeps for "absent": one no record carries.
template <class T>
struct QevOneWordAbsent;

// The smallest 64-bit integer: no line number or duration has it.
template <>
struct QevOneWordAbsent<std::int64_t> {
    static constexpr std::int64_t value = std::numeric_limits<std::int64_t>::min();
    static constexpr bool is(std::int64_t v) { return v == value; }
};

// Not a number: JSON cannot write one, so no record carries it.
template <>
struct QevOneWordAbsent<double> {
    static constexpr double value = std::numeric_limits<double>::quiet_NaN();
    static constexpr bool is(double v) { return v != v; }
};

// Read like std::optional<T> but one word wide instead of two, for values a
// review holds many of (a finding's line, a seat's cost and duration). The
// one value it cannot hold is its "absent"; the record reader takes that
// value as absent.
template <class T>
class QevOneWordOptional {
public:
    static constexpr T kAbsent = QevOneWordAbsent<T>::value;

    constexpr QevOneWordOptional() = default;
    constexpr QevOneWordOptional(std::nullopt_t) {}
    constexpr QevOneWordOptional(T value) : value_(value) {}
    constexpr QevOneWordOptional(const std::optional<T>& value) : value_(value ? *value : kAbsent) {}

    constexpr bool has_value() const { return !QevOneWordAbsent<T>::is(value_); }
    constexpr explicit operator bool() const { return has_value(); }
    constexpr T operator*() const { return value_; }
    // Throws std::bad_optional_access when absent, as std::optional does.
    constexpr T value() const {
        if (!has_value()) throw std::bad_optional_access();
        return value_;
    }
    constexpr T value_or(T fallback) const { return has_value() ? value_ : fallback; }
    constexpr void reset() { value_ = kAbsent; }

    constexpr std::optional<T> toOptional() const { return has_value() ? std::optional<T>(value_) : std::nullopt; }
    constexpr operator std::optional<T>() const { return toOptional(); }

    friend constexpr bool operator==(QevOneWordOptional a, QevOneWordOptional b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }
    friend constexpr bool operator==(QevOneWordOptional a, std::nullopt_t) { return !a.has_value(); }
    friend constexpr bool operator==(QevOneWordOptional a, T b) { return a.has_value() && a.value_ == b; }
    friend constexpr bool operator==(QevOneWordOptional a, const std::optional<T>& b) {
        return a == QevOneWordOptional(b);
    }
    friend constexpr bool operator==(const std::optional<T>& a, QevOneWordOptional b) { return b == a; }
    friend constexpr bool operator!=(QevOneWordOptional a, const std::optional<T>& b) { return !(a == b); }
    friend constexpr bool operator!=(const std::optional<T>& a, QevOneWordOptional b) { return !(b == a); }

private:
    T value_ = kAbsent;
};

}  // namespace qevkit
