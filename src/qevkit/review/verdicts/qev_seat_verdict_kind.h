#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// What the operator said about one finding a seat raised.
enum class QevSeatVerdictKind { confirmed, refuted, artifact, retracted };

inline constexpr std::array<QevSeatVerdictKind, 4> kAllSeatVerdictKinds = {
    QevSeatVerdictKind::confirmed, QevSeatVerdictKind::refuted, QevSeatVerdictKind::artifact,
    QevSeatVerdictKind::retracted};

// The stored, upper-case form ("CONFIRMED", ...).
std::string_view rawValue(QevSeatVerdictKind kind);
// Exact match of a stored form only.
std::optional<QevSeatVerdictKind> seatVerdictKindFromRaw(std::string_view raw);
// The localised label ("Confirmed", "Refuted", "Our artifact", "Seat retracted").
std::string label(QevSeatVerdictKind kind);
// Only a refuted finding is held against the seat that raised it.
constexpr bool countsAgainstSeat(QevSeatVerdictKind kind) { return kind == QevSeatVerdictKind::refuted; }

}  // namespace qevkit
