/*
 * Checks the research layer's text rules and its two JSON forms. The validation helpers trim and
 * length-check tokens and identifiers and test digest shape. An input snapshot sorts its sources,
 * lowercases digests and derives its id from the SHA-256 of a canonical JSON string. Receipts and
 * snapshots are encoded and decoded, and the decoder refuses a snapshot whose stored id no longer
 * matches its sources. Errors are compared by kind and field, and by the sentence description()
 * returns.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/workspace/research/auto_research_receipt.h"
#include "qevkit/workspace/research/auto_research_validation.h"

namespace {

using qevkit::AutoResearchError;
using qevkit::AutoResearchIndexedSource;
using qevkit::AutoResearchInputSnapshot;
namespace Validation = qevkit::AutoResearchValidation;

// Digests of the right shape: 64 lowercase hex characters each.
const std::string kDigestA(64, 'a');
const std::string kDigestB(64, 'b');
const std::string kDigestC(64, 'c');

AutoResearchIndexedSource codecSource(const std::string& id, const std::string& digest) {
    // Dereferences without checking, so callers pass only valid ids and digests.
    return *AutoResearchIndexedSource::make(id, digest);
}

qevkit::TimePoint codecInstant(long long seconds) { return qevkit::TimePoint(std::chrono::seconds(seconds)); }

TEST(AutoResearchCodecTest, TokensIdentifiersAndDigestsAreCheckedAsWritten) {
    const auto invalid = [](const char* field) {
        return AutoResearchError(AutoResearchError::Kind::invalidValue, field);
    };
    // Surrounding whitespace, newline included, is trimmed before the limit of 10 is checked.
    EXPECT_EQ(Validation::token("  run one \n", "f", 10), "run one");
    EXPECT_EQ(Validation::token(std::string(10, 'x'), "f", 10), std::string(10, 'x'));
    // Eleven characters is one past the limit and is reported as invalidValue on the field name
    // passed in.
    EXPECT_EQ(Validation::token(std::string(11, 'x'), "f", 10).error(), invalid("f"));
    // "é" as e and a combining accent counts once.
    EXPECT_TRUE(Validation::token("e\u0301e\u0301", "f", 2));
    // Control and invisible characters are refused: a tab inside a word, a line separator between
    // spaces, and a zero-width space inside a word.
    EXPECT_FALSE(Validation::token("a\tb", "f", 10));
    EXPECT_FALSE(Validation::token(" \u2028 ", "f", 10));
    EXPECT_FALSE(Validation::token("a\u200bb", "f", 10));
    // Dot names and either kind of slash are refused, so an identifier can only ever be a single
    // path component.
    for (const char* refused : {".", "..", "a/b", "a\\b"})
        EXPECT_EQ(Validation::pathSafeIdentifier(refused, "experimentID").error(), invalid("experimentID")) << refused;
    // The value is trimmed, and dots inside a name are allowed.
    EXPECT_EQ(Validation::pathSafeIdentifier(" v1.2.run ", "experimentID"), "v1.2.run");
    // 200 characters passes and 201 fails.
    EXPECT_TRUE(Validation::pathSafeIdentifier(std::string(200, 'x'), "experimentID"));
    EXPECT_FALSE(Validation::pathSafeIdentifier(std::string(201, 'x'), "experimentID"));
    // Uppercase hex is accepted, but the length must be exactly 64 and every character must be
    // hex.
    EXPECT_TRUE(Validation::isSHA256Hex(std::string(64, 'F')));
    EXPECT_FALSE(Validation::isSHA256Hex(std::string(63, 'a')));
    EXPECT_FALSE(Validation::isSHA256Hex(std::string(65, 'a')));
    EXPECT_FALSE(Validation::isSHA256Hex(std::string(63, 'a') + "g"));
    EXPECT_EQ(AutoResearchError(AutoResearchError::Kind::invalidDigest, "digest").description(),
              "digest is not a SHA-256 hex digest.");
    EXPECT_EQ(AutoResearchError(AutoResearchError::Kind::emptyInputSnapshot).description(),
              "An input snapshot requires at least one indexed source.");
    EXPECT_EQ(invalid("experimentID").description(), "Invalid autoresearch value for experimentID.");
}

TEST(AutoResearchCodecTest, ASnapshotOverThreeDigestsHasCanonicalBytesAndTheirDigest) {
    // Sources are given out of order, with one digest in uppercase, to show that both are
    // normalised.
    auto snapshot = AutoResearchInputSnapshot::make(
        {codecSource("notes/c.md", kDigestC), codecSource("a", std::string(64, 'A')), codecSource("b", kDigestB)},
        codecInstant(1'800'000'000));
    ASSERT_TRUE(snapshot);
    // The canonical form holds schemaVersion, then sources sorted by sourceID, each with digest
    // before sourceID; digests are lowercased and "/" is written as "\/".
    const std::string canonical =
        "{\"schemaVersion\":1,\"sources\":[{\"digest\":\"" + kDigestA + "\",\"sourceID\":\"a\"},{\"digest\":\"" +
        kDigestB + "\",\"sourceID\":\"b\"},{\"digest\":\"" + kDigestC + "\",\"sourceID\":\"notes\\/c.md\"}]}";
    EXPECT_EQ(AutoResearchInputSnapshot::canonicalInput(snapshot->sources()), canonical);
    // The id is "snapshot-" followed by the SHA-256 hex of exactly these bytes.
    EXPECT_EQ(snapshot->snapshotID(), "snapshot-" + qevkit::sha256Hex(canonical));
    // The stored digest is the lowercased one, not the "A"s passed in.
    EXPECT_EQ(snapshot->sources()[0].digest(), kDigestA);

    // Order and capture time do not change the id; a digest does.
    auto reordered = AutoResearchInputSnapshot::make(
        {codecSource("b", kDigestB), codecSource("notes/c.md", kDigestC), codecSource("a", kDigestA)},
        codecInstant(1'900'000'000));
    EXPECT_EQ(reordered->snapshotID(), snapshot->snapshotID());
    // One source with a different digest gives a different id.
    auto changed = AutoResearchInputSnapshot::make({codecSource("a", kDigestB)}, codecInstant(0));
    EXPECT_NE(changed->snapshotID(), snapshot->snapshotID());

    EXPECT_EQ(AutoResearchInputSnapshot::make({}, codecInstant(0)).error().kind(),
              AutoResearchError::Kind::emptyInputSnapshot);
    // " a " trims to "a", so the second source duplicates the first and the error names "a".
    EXPECT_EQ(
        AutoResearchInputSnapshot::make({codecSource("a", kDigestA), codecSource(" a ", kDigestB)}, codecInstant(0))
            .error(),
        AutoResearchError(AutoResearchError::Kind::duplicateSourceID, "a"));
    EXPECT_EQ(AutoResearchIndexedSource::make("a", std::string(63, 'a')).error(),
              AutoResearchError(AutoResearchError::Kind::invalidDigest, "digest"));
    // Source ids allow up to 512 characters.
    EXPECT_TRUE(AutoResearchIndexedSource::make(std::string(512, 's'), kDigestA));
    EXPECT_FALSE(AutoResearchIndexedSource::make(std::string(513, 's'), kDigestA));

    // Read back: the stored id must match the sources.
    const std::string json = qevkit::AutoResearchJson::encode(*snapshot);
    EXPECT_EQ(qevkit::AutoResearchJson::decodeSnapshot(json), *snapshot);
    std::string forged = json;
    // Swaps the first run of 64 'b's, a source digest, while the stored snapshotID stays as it
    // was, so decoding must refuse the mismatch.
    forged.replace(forged.find(kDigestB), 64, std::string(64, 'd'));
    // The decode error carries the validation failure in its validation member.
    EXPECT_EQ(qevkit::AutoResearchJson::decodeSnapshot(forged).error().validation,
              AutoResearchError(AutoResearchError::Kind::invalidValue, "snapshotID"));
}

TEST(AutoResearchCodecTest, AReceiptRoundTripsWithOptionalMembersLeftOut) {
    // Optional members such as failure, times and artifacts are set below, while score is left
    // unset.
    auto snapshot = AutoResearchInputSnapshot::make({codecSource("a", kDigestA)}, codecInstant(0));
    qevkit::AutoResearchReceipt receipt;
    receipt.experimentID = "workspace-inventory";
    receipt.snapshotID = snapshot->snapshotID();
    receipt.evaluatorVersion = "local-index-inventory/1";
    receipt.status = qevkit::AutoResearchReceiptStatus::budgetExceeded;
    receipt.metrics = {{"source_count", 1}};
    receipt.startedAt = codecInstant(1'800'000'000);
    receipt.finishedAt = codecInstant(1'800'000'002);
    // A CPU budget of 0.5 s, a wall budget of 2 s, and zero artifact files and bytes.
    receipt.budget = {0.5, 2, 0, 0};
    receipt.resources = {2.25, 0.5, 1, 3, 1, 3};
    receipt.artifactReceipts = {{"out/a.txt", 3, kDigestB}};
    receipt.provenance = qevkit::AutoResearchProvenance::of(*snapshot);
    receipt.failure = qevkit::AutoResearchFailureCode::wallBudgetExceeded;
    const auto json = qevkit::AutoResearchJson::encode(receipt);
    ASSERT_TRUE(json);
    // The "/" in the evaluator version is escaped in the output.
    EXPECT_NE(json->find("\"evaluatorVersion\":\"local-index-inventory\\/1\""), std::string::npos);
    // Failure codes are written as their snake_case raw value.
    EXPECT_NE(json->find("\"failure\":\"wall_budget_exceeded\""), std::string::npos);
    // Times are written as UTC ISO-8601 with a trailing Z.
    EXPECT_NE(json->find("\"finishedAt\":\"2027-01-15T08:00:02Z\""), std::string::npos);
    // An unset score is left out, not written as null.
    EXPECT_EQ(json->find("\"score\""), std::string::npos);
    // The object must open with artifactReceipts, the alphabetically first member name.
    EXPECT_EQ(json->rfind("{\"artifactReceipts\":", 0), 0u);
    EXPECT_EQ(qevkit::AutoResearchJson::decodeReceipt(*json), receipt);

    receipt.score = std::nan("");
    // A NaN score cannot be encoded, so encode returns no value.
    EXPECT_FALSE(qevkit::AutoResearchJson::encode(receipt));
    // A receipt missing its required members does not decode.
    EXPECT_FALSE(qevkit::AutoResearchJson::decodeReceipt(R"({"experimentID":"x"})"));
}

}  // namespace
