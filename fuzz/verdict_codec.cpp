// A verdict file written by any reader of the verdict folder: whatever
// decodes must encode, and its encoding is a fixed point.
#include <chrono>

#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "support/fuzz_support.h"

using namespace qevkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoded = QevSeatVerdictCodec::decode(fuzzsupport::text(data, size));
    if (!decoded) return 0;
    auto encoded = QevSeatVerdictCodec::encode(*decoded);
    FUZZ_CHECK(encoded.has_value(), encoded ? "" : encoded.error().description);
    auto again = QevSeatVerdictCodec::decode(*encoded);
    FUZZ_CHECK(again.has_value(), *encoded);
    FUZZ_CHECK(again->reviewID == decoded->reviewID && again->seat == decoded->seat &&
                   again->findingKey == decoded->findingKey && again->verdict == decoded->verdict &&
                   again->note == decoded->note,
               *encoded);
    // The instant is written to the millisecond.
    const auto drift = decoded->recordedAt - again->recordedAt;
    FUZZ_CHECK(drift >= TimePoint::duration::zero() && drift < std::chrono::milliseconds(1), *encoded);
    auto reencoded = QevSeatVerdictCodec::encode(*again);
    FUZZ_CHECK(reencoded && *reencoded == *encoded, *encoded);
    return 0;
}
