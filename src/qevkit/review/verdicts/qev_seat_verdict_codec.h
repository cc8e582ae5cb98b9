#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

struct QevSeatVerdictCodecError {
    enum class Kind { encodingFailed, notJson, notAnObject, missingKey, typeMismatch, unknownVerdict, dataCorrupted };
    Kind kind;
    std::string description;  // says which key and why, for logs and reasons
    bool operator==(const QevSeatVerdictCodecError&) const = default;
};

// The one JSON form of a verdict, shared with every other reader of the
// verdict folder: a compact object with sorted keys
// {"findingKey","note"?,"recordedAt","reviewID","seat","verdict"}, the
// instant in UTC with milliseconds. One record always gives the same bytes.
namespace QevSeatVerdictCodec {

std::expected<std::string, QevSeatVerdictCodecError> encode(const QevSeatVerdict& verdict);

// Unknown keys are ignored; a null or absent "note" is no note. The seat is
// kept as stored. "recordedAt" is read with or without fractional seconds.
std::expected<QevSeatVerdict, QevSeatVerdictCodecError> decode(std::string_view bytes);

}  // namespace QevSeatVerdictCodec

}  // namespace qevkit
