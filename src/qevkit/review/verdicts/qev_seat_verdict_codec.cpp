/*
 * Converts verdicts to and from their JSON text. encode builds an nlohmann object whose default
 * map keeps keys sorted, so one record always gives the same bytes. decode parses with BoundedJson
 * and checks the required keys one by one. It stops at the first problem and reports an error kind
 * with a description naming the key.
 */
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/review/verdicts/iso_instant.h"

namespace qevkit::QevSeatVerdictCodec {

namespace {

using Error = QevSeatVerdictCodecError;
using Json = nlohmann::json;

std::unexpected<Error> failure(Error::Kind kind, std::string description) {
    return std::unexpected(Error{kind, std::move(description)});
}

// Absent and null both give missingKey. Any other non-string, such as a number, gives
// typeMismatch.
std::expected<std::string, Error> requiredString(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return failure(Error::Kind::missingKey, std::string("no value for key \"") + key + "\"");
    if (!it->is_string()) return failure(Error::Kind::typeMismatch, std::string("key \"") + key + "\" is not a string");
    return it->get<std::string>();
}

}  // namespace

std::expected<std::string, Error> encode(const QevSeatVerdict& verdict) {
    Json object = Json::object();  // a sorted map: the keys come out in byte order
    object["reviewID"] = verdict.reviewID;
    object["seat"] = verdict.seat;
    object["findingKey"] = verdict.findingKey;
    // The verdict is stored as its table name, e.g. refuted as "REFUTED".
    object["verdict"] = std::string(rawValue(verdict.verdict));
    object["recordedAt"] = IsoInstant::formatMillis(verdict.recordedAt);
    // A note is written only when present, so a verdict without one has no "note" key rather than
    // a null.
    if (verdict.note) object["note"] = *verdict.note;
    try {
        // dump can throw, for example on text that is not valid UTF-8. That becomes encodingFailed
        // instead of escaping.
        return object.dump();
    } catch (const Json::exception& e) {
        return failure(Error::Kind::encodingFailed, e.what());
    }
}

std::expected<QevSeatVerdict, Error> decode(std::string_view bytes) {
    // A parse failure comes back as a discarded value, not as an exception.
    Json object = BoundedJson::parse<Json>(bytes);
    if (object.is_discarded()) return failure(Error::Kind::notJson, "the data is not valid JSON");
    if (!object.is_object()) return failure(Error::Kind::notAnObject, "the data is not a JSON object");

    auto reviewID = requiredString(object, "reviewID");
    if (!reviewID) return std::unexpected(reviewID.error());
    auto seat = requiredString(object, "seat");
    if (!seat) return std::unexpected(seat.error());
    auto findingKey = requiredString(object, "findingKey");
    if (!findingKey) return std::unexpected(findingKey.error());
    auto verdictWord = requiredString(object, "verdict");
    if (!verdictWord) return std::unexpected(verdictWord.error());
    const auto kind = fromRawValue<QevSeatVerdictKind>(*verdictWord);
    // A string that names no verdict kind gives unknownVerdict rather than typeMismatch.
    if (!kind) return failure(Error::Kind::unknownVerdict, "\"" + *verdictWord + "\" is not a verdict");
    auto recordedAtText = requiredString(object, "recordedAt");
    if (!recordedAtText) return std::unexpected(recordedAtText.error());
    // An impossible date, an unsupported zone or an instant the clock cannot hold gives
    // dataCorrupted.
    const auto recordedAt = IsoInstant::parse(*recordedAtText);
    if (!recordedAt)
        return failure(Error::Kind::dataCorrupted,
                       "not an ISO-8601 instant with fractional seconds: " + *recordedAtText);

    std::optional<std::string> note;
    // Unlike the required keys, an absent or null note is accepted; only a present non-string note
    // is an error.
    if (const auto it = object.find("note"); it != object.end() && !it->is_null()) {
        if (!it->is_string()) return failure(Error::Kind::typeMismatch, "key \"note\" is not a string");
        note = it->get<std::string>();
    }
    // The seat is not lowered here, so a decoded record can differ in seat case from one built by
    // make.
    return QevSeatVerdict{std::move(*reviewID), std::move(*seat), std::move(*findingKey), *kind,
                          *recordedAt,          std::move(note)};
}

}  // namespace qevkit::QevSeatVerdictCodec
