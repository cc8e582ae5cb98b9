#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"

namespace qevkit {

// One judgement of the operator on one finding of one seat in one review.
// Immutable once made: a changed mind is a new record.
struct QevSeatVerdict {
    std::string reviewID;
    std::string seat;        // the raising seat's raw value; any text is kept
    std::string findingKey;  // the finding's key within its review
    QevSeatVerdictKind verdict = QevSeatVerdictKind::confirmed;
    TimePoint recordedAt{};
    std::optional<std::string> note;

    // Lower-cases the seat; everything else is kept as given. Decoded records
    // keep their seat as stored.
    static QevSeatVerdict make(std::string reviewID, std::string seat, std::string findingKey,
                               QevSeatVerdictKind verdict, TimePoint recordedAt,
                               std::optional<std::string> note = std::nullopt);

    // reviewID|seat|findingKey; shared by every record of one finding's trail.
    std::string id() const;

    bool operator==(const QevSeatVerdict&) const = default;
};

// Which finding of which seat in which review a verdict is about. Every
// field is composed (NFC) and the seat lower-cased, so canonically
// equivalent identities (a composed and a decomposed "café") are equal,
// hash alike and name one file in the store.
struct QevSeatVerdictIdentity {
    std::string reviewID;
    std::string seat;
    std::string findingKey;

    QevSeatVerdictIdentity() = default;
    QevSeatVerdictIdentity(std::string reviewID, std::string_view seat, std::string findingKey);
    explicit QevSeatVerdictIdentity(const QevSeatVerdict& verdict);

    // Each field composed (NFC), joined with "|": the text the store hashes to
    // name files, equal for canonically equivalent identities.
    std::string canonical() const;

    bool operator==(const QevSeatVerdictIdentity&) const = default;
};

struct QevSeatVerdictIdentityHash {
    std::size_t operator()(const QevSeatVerdictIdentity& identity) const noexcept;
};

}  // namespace qevkit
