/*
 * Builds verdict records and the identities that key them. make lowers the seat.
 * QevSeatVerdictIdentity composes every field to NFC so canonically equivalent texts compare
 * equal, and its hash mixes the three fields in a fixed order.
 */
#include "qevkit/review/verdicts/qev_seat_verdict.h"

#include <functional>
#include <string_view>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

QevSeatVerdict QevSeatVerdict::make(std::string reviewID, std::string seat, std::string findingKey,
                                    QevSeatVerdictKind verdict, TimePoint recordedAt, std::optional<std::string> note) {
    return QevSeatVerdict{
        std::move(reviewID), UnicodeText::lowercased(seat), std::move(findingKey), verdict, recordedAt,
        std::move(note)};
}

// Joins the fields as stored without composing them, unlike canonical. Two records whose texts
// differ only in composition therefore get different ids.
std::string QevSeatVerdict::id() const { return reviewID + "|" + seat + "|" + findingKey; }

QevSeatVerdictIdentity::QevSeatVerdictIdentity(std::string reviewID_, std::string_view seat_, std::string findingKey_)
    : reviewID(UnicodeText::nfc(reviewID_)),
      seat(UnicodeText::nfc(UnicodeText::lowercased(seat_))),
      findingKey(UnicodeText::nfc(findingKey_)) {}

QevSeatVerdictIdentity::QevSeatVerdictIdentity(const QevSeatVerdict& verdict)
    : QevSeatVerdictIdentity(verdict.reviewID, verdict.seat, verdict.findingKey) {}

std::string QevSeatVerdictIdentity::canonical() const {
    // The constructors already compose each field. Composing again also covers identities whose
    // fields were assigned directly after default construction.
    return UnicodeText::nfc(reviewID) + "|" + UnicodeText::nfc(seat) + "|" + UnicodeText::nfc(findingKey);
}

std::size_t QevSeatVerdictIdentityHash::operator()(const QevSeatVerdictIdentity& identity) const noexcept {
    std::hash<std::string_view> hash;
    std::size_t h = hash(identity.reviewID);
    // Each step folds the next field's hash into the running value with a constant and shifts.
    // Field order therefore matters: swapping seat and findingKey changes the hash.
    h ^= hash(identity.seat) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= hash(identity.findingKey) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

}  // namespace qevkit
