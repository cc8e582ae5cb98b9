#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// What the operator said about one finding a seat raised.
enum class QevSeatVerdictKind { confirmed, refuted, artifact, retracted };

// The stored, upper-case form.
inline constexpr EnumName<QevSeatVerdictKind> kQevSeatVerdictKindNames[] = {
    {QevSeatVerdictKind::confirmed, "CONFIRMED"},
    {QevSeatVerdictKind::refuted, "REFUTED"},
    {QevSeatVerdictKind::artifact, "ARTIFACT"},
    {QevSeatVerdictKind::retracted, "RETRACTED"},
};
constexpr std::span<const EnumName<QevSeatVerdictKind>> enumNames(QevSeatVerdictKind) {
    return kQevSeatVerdictKindNames;
}
static_assert(isNameTable(kQevSeatVerdictKindNames));

inline constexpr std::array<QevSeatVerdictKind, 4> kAllSeatVerdictKinds = {
    QevSeatVerdictKind::confirmed, QevSeatVerdictKind::refuted, QevSeatVerdictKind::artifact,
    QevSeatVerdictKind::retracted};

// The localised label ("Confirmed", "Refuted", "Our artifact", "Seat retracted").
std::string label(QevSeatVerdictKind kind);
// Only a refuted finding is held against the seat that raised it.
constexpr bool countsAgainstSeat(QevSeatVerdictKind kind) { return kind == QevSeatVerdictKind::refuted; }

}  // namespace qevkit
