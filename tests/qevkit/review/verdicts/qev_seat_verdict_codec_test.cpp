/*
 * Checks how a seat's verdict on a finding is written as JSON and read back. The writer emits
 * sorted compact keys and millisecond UTC instants, and includes a note only when one is set. The
 * reader accepts offsets and fractions of any length, and sorts malformed input into error kinds.
 * It also checks that identities compare seats without case and review texts in one Unicode form.
 * Last comes the arithmetic of a seat's score.
 */
#include <gtest/gtest.h>

#include "qevkit/review/verdicts/iso_instant.h"
#include "qevkit/review/verdicts/qev_seat_score.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using namespace std::chrono;

// Dereferences the parse result unchecked, so it is only for instants known to parse.
TimePoint atIso(std::string_view iso) { return *IsoInstant::parse(iso); }

TEST(QevSeatVerdictCodec, WritesSortedCompactKeysAndReadsThemBack) {
    // The 999 extra microseconds are dropped when written, so the output still reads .250Z.
    auto verdict = QevSeatVerdict::make("qev_1", "Duz", "fp/1", QevSeatVerdictKind::refuted,
                                        atIso("2026-03-02T10:15:30.250Z") + microseconds(999));
    EXPECT_EQ(verdict.seat, "duz");  // the maker lower-cases, nothing else
    auto bytes = QevSeatVerdictCodec::encode(verdict);
    ASSERT_TRUE(bytes);
    // Sub-millisecond parts are not stored.
    EXPECT_EQ(
        *bytes,
        R"({"findingKey":"fp/1","recordedAt":"2026-03-02T10:15:30.250Z","reviewID":"qev_1","seat":"duz","verdict":"REFUTED"})");

    // With the note set to an empty string, a "note" key is now written; with no note the key is
    // left out.
    verdict.note = "";
    bytes = QevSeatVerdictCodec::encode(verdict);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(
        *bytes,
        R"({"findingKey":"fp/1","note":"","recordedAt":"2026-03-02T10:15:30.250Z","reviewID":"qev_1","seat":"duz","verdict":"REFUTED"})");
    auto back = QevSeatVerdictCodec::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note, std::optional<std::string>(""));  // an empty note is not no note
    // A verdict with no note differs from one with an empty note, so decoding keeps that
    // difference.
    EXPECT_NE(*back, (QevSeatVerdict{back->reviewID, back->seat, back->findingKey, back->verdict, back->recordedAt,
                                     std::nullopt}));
}

TEST(QevSeatVerdictCodec, KeepsTheStoredSeatButIdentifiesWithoutCase) {
    // The reader keeps the stored seat "Zen", skips the unknown "extra" key, and reads a null note
    // as no note.
    auto decoded = QevSeatVerdictCodec::decode(
        R"({"reviewID":"r1","seat":"Zen","findingKey":"k","verdict":"ARTIFACT","recordedAt":"2026-03-02T10:15:30Z","extra":[1,2],"note":null})");
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(decoded->seat, "Zen");
    EXPECT_EQ(decoded->note, std::nullopt);
    EXPECT_EQ(QevSeatVerdictIdentity(*decoded), QevSeatVerdictIdentity("r1", "zen", "k"));
    // A whole-second instant is accepted and written back with milliseconds.
    auto again = QevSeatVerdictCodec::encode(*decoded);
    ASSERT_TRUE(again);
    EXPECT_NE(again->find(R"("recordedAt":"2026-03-02T10:15:30.000Z")"), std::string::npos);
}

TEST(QevSeatVerdictCodec, ReadsOffsetsAndFractionsOfAnyLength) {
    const auto reference = atIso("2026-03-02T10:15:30.250Z");
    // Offsets are applied when parsing: 12:15:30.25+02:00 and 09:15:30.250000-0100 are both
    // 10:15:30.250Z.
    EXPECT_EQ(IsoInstant::parse("2026-03-02T12:15:30.25+02:00"), reference);
    EXPECT_EQ(IsoInstant::parse("2026-03-02T09:15:30.250000-0100"), reference);
    // An instant just before the epoch keeps its .999, so formatting does not round toward zero.
    EXPECT_EQ(IsoInstant::formatMillis(atIso("1969-12-31T23:59:59.999Z")), "1969-12-31T23:59:59.999Z");
}

TEST(QevSeatVerdictCodec, RefusesWhatIsNotAVerdict) {
    using Kind = QevSeatVerdictCodecError::Kind;
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
    };
    // The valid fixture must decode before the failure cases mean anything; the other fixtures
    // supply the broken bytes.
    const std::string valid = testsupport::readFile(testsupport::fixturePath("verdicts/valid.json"));
    const Case cases[] = {
        {"garbage", testsupport::readFile(testsupport::fixturePath("verdicts/corrupt.json")), Kind::notJson},
        {"truncated", testsupport::readFile(testsupport::fixturePath("verdicts/truncated.json")), Kind::notJson},
        {"array", "[1]", Kind::notAnObject},
        {"lower-case verdict", testsupport::readFile(testsupport::fixturePath("verdicts/lowercase-verdict.json")),
         Kind::unknownVerdict},
        {"missing seat",
         R"({"reviewID":"r","findingKey":"k","verdict":"CONFIRMED","recordedAt":"2026-03-02T10:15:30Z"})",
         Kind::missingKey},
        {"numeric review id",
         R"({"reviewID":7,"seat":"zen","findingKey":"k","verdict":"CONFIRMED","recordedAt":"2026-03-02T10:15:30Z"})",
         Kind::typeMismatch},
        {"numeric note",
         R"({"reviewID":"r","seat":"zen","findingKey":"k","verdict":"CONFIRMED","recordedAt":"2026-03-02T10:15:30Z","note":1})",
         Kind::typeMismatch},
        {"date only",
         R"({"reviewID":"r","seat":"zen","findingKey":"k","verdict":"CONFIRMED","recordedAt":"2026-03-02"})",
         Kind::dataCorrupted},
        {"impossible day",
         R"({"reviewID":"r","seat":"zen","findingKey":"k","verdict":"CONFIRMED","recordedAt":"2026-02-30T10:15:30Z"})",
         Kind::dataCorrupted},
        {"numeric instant",
         R"({"reviewID":"r","seat":"zen","findingKey":"k","verdict":"CONFIRMED","recordedAt":1700000000})",
         Kind::typeMismatch},
    };
    ASSERT_TRUE(QevSeatVerdictCodec::decode(valid));
    for (const auto& c : cases) {
        auto decoded = QevSeatVerdictCodec::decode(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.name;
    }
    // cases[7] is the "date only" case, so this check depends on the table's order.
    auto dateOnly = QevSeatVerdictCodec::decode(cases[7].bytes);
    EXPECT_EQ(dateOnly.error().description, "not an ISO-8601 instant with fractional seconds: 2026-03-02");
}

TEST(QevSeatVerdictIdentity, ComposesCanonicallyAndIgnoresSeatCase) {
    // The composed é and e plus a combining accent give one identity, with equal hashes. Seat case
    // is folded even for É, while "cafe" without the accent stays distinct.
    const QevSeatVerdictIdentity composed("caf\u00e9", "ZEN", "k");
    const QevSeatVerdictIdentity decomposed("cafe\u0301", "zen", "k");
    // One identity, as the store names one file for both.
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(QevSeatVerdictIdentityHash{}(composed), QevSeatVerdictIdentityHash{}(decomposed));
    EXPECT_EQ(QevSeatVerdictIdentity("k-\u00e9", "Z\u00c9N", "x"),
              QevSeatVerdictIdentity("k-e\u0301", "ze\u0301n", "x"));
    EXPECT_NE(composed, QevSeatVerdictIdentity("cafe", "zen", "k"));
    EXPECT_EQ(composed.canonical(), decomposed.canonical());
    // The canonical form is the composed review text, the lower-cased seat and the key, joined by
    // '|'.
    EXPECT_EQ(composed.canonical(), "caf\u00e9|zen|k");
    EXPECT_EQ(QevSeatVerdict::make("r", "Zen", "k", QevSeatVerdictKind::confirmed, {}).id(), "r|zen|k");
}

// The first count is the total. Judged is the sum of the next two counts, and unjudged is the
// remainder, floored at 0. For example, {3,1,1} gives 2 judged, 1 unjudged and a rate of 0.5. With
// nothing judged there is no rate. In "over", the later counts pass the total of 1, and unjudged
// stays at 0.
TEST(QevSeatScore, DerivesJudgedUnjudgedAndRate) {
    QevSeatScore none{"zen", 3, 0, 0, 0, 0};
    EXPECT_EQ(none.refutedRate(), std::nullopt);
    EXPECT_EQ(none.unjudged(), 3);
    QevSeatScore some{"zen", 3, 1, 1, 0, 0};
    EXPECT_EQ(some.judged(), 2);
    EXPECT_EQ(some.unjudged(), 1);
    EXPECT_EQ(some.refutedRate(), 0.5);
    QevSeatScore over{"zen", 1, 1, 1, 1, 0};
    EXPECT_EQ(over.unjudged(), 0);
}

}  // namespace
}  // namespace qevkit
