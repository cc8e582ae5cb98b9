/*
 * Tests how governance events are made, encoded, read back and chained. Each test builds events
 * through the governancetest fixture. It encodes them with GovernanceEventCodec::encode and reads
 * them back with decode, which refuses stored text whose recomputed digest differs from the one it
 * carries. The tests pin the exact canonical bytes and digest of the fixture event. They also
 * check the order in which making and reading report errors, and that each link of a chain names
 * the digest of the one before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/governance/events/governance_event.h"
#include "support/governance/governance_fixture.h"

namespace {

using qevkit::GovernanceEvent;
using qevkit::GovernanceEventCodec;
using qevkit::GovernanceEventError;

// The canonical input of governancetest::make(), written out by hand; its
// digest is `sha256sum` of exactly these bytes.
constexpr std::string_view kGoldenInput =
    R"({"actor":{"declaredModel":{"provenance":"declared","value":"qev-triad"},)"
    R"("deviceId":{"provenance":"locally_observed","value":"local-device"},)"
    R"("lane":{"provenance":"declared","value":"qev\/pipeline"},)"
    R"("sessionId":{"provenance":"locally_observed","value":"s1"},)"
    R"("supervisingSeat":{"provenance":"declared","value":"QEV Governance Engine"}},)"
    R"("algorithm":"sha256","bylaw":{"effectiveHash":"b1"},"canonicalization":"json.sortedKeys.utf8",)"
    R"("createdAt":"2025-03-07T09:05:00Z","eventId":"qev-lifecycle-F12-created-acknowledged",)"
    R"("identity":{"projectId":"vantorel","sessionId":"s1","threadId":"qev-finding-F12","worktreeId":"wt\/main"},)"
    R"("payload":{"findingId":"F12","fromState":"CREATED","kind":"qev.lifecycle_transition","postureAfter":80,)"
    R"("postureBefore":80,"toState":"ACKNOWLEDGED"},"payloadKind":"qev.lifecycle_transition","schemaVersion":2})";
// The test checks this value against both the event's own digest and sha256Hex over the literal
// above. If the two checks disagree, the fault lies in hashing rather than in building the
// canonical input. The value must be recomputed whenever the literal changes.
constexpr std::string_view kGoldenDigest = "3a1f1a9779b63113c76db5995ad09cc67f6a036eb0623da83c494bb3396c6946";

// The event goes through the real encoder and is then parsed back with BoundedJson, so tests can
// edit stored members as a JSON tree rather than as text.
nlohmann::json storedJsonOf(const GovernanceEvent& event) {
    return qevkit::BoundedJson::parse(GovernanceEventCodec::encode(event));
}

TEST(GovernanceEventTest, GoldenCanonicalBytesAndDigest) {
    const auto event = governancetest::make();
    ASSERT_TRUE(event) << event.error().message();
    // The canonical input has sorted keys, no whitespace and slashes escaped as \/. It places
    // algorithm and canonicalization at the top level and leaves out the event's own digest, since
    // that digest is computed over these bytes.
    EXPECT_EQ(GovernanceEventCodec::canonicalBytes(event->canonicalInput()), kGoldenInput);
    EXPECT_EQ(event->integrity().eventDigest, kGoldenDigest);
    EXPECT_EQ(GovernanceEventCodec::sha256Hex(kGoldenInput), kGoldenDigest);
    const std::string stored = GovernanceEventCodec::encode(*event);
    // The stored form differs from the canonical input. The digest, algorithm and canonicalization
    // sit together under integrity, and the find shows that integrity comes directly before
    // payload, so the stored bytes keep sorted key order too.
    EXPECT_TRUE(stored.starts_with(R"({"actor":{)"));
    EXPECT_NE(
        stored.find(R"("integrity":{"algorithm":"sha256","canonicalization":"json.sortedKeys.utf8","eventDigest":")" +
                    std::string(kGoldenDigest) + R"("},"payload")"),
        std::string::npos);
    EXPECT_TRUE(stored.ends_with(R"("schemaVersion":2})"));

    // Read back: the same digest, a whole-second time unequal to the one made.
    const auto back = GovernanceEventCodec::decode(stored);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->integrity().eventDigest, kGoldenDigest);
    // The stored createdAt holds only whole seconds, so the decoded time equals march7() even
    // though the event was made with a fraction.
    EXPECT_EQ(back->createdAt(), governancetest::march7());
    // The two events differ only in that dropped fraction. Their digests still agree because the
    // canonical input never held it.
    EXPECT_NE(*back, *event);
    // Re-encoding what was decoded gives the same bytes, so encode applied after decode returns
    // stored text unchanged.
    EXPECT_EQ(GovernanceEventCodec::encode(*back), stored);
}

// Some cases break two inputs at once, and the expected error then shows which check runs first.
// In these cases, project identity is checked before the producer's lane, and postureBefore before
// postureAfter.
TEST(GovernanceEventTest, MakingAnEventChecksInOrder) {
    struct Case {
        const char* what;
        std::function<qevkit::GovernanceResult<GovernanceEvent>()> make;
        GovernanceEventError error;
    };
    // The first two cases test the previous digest: "abc" is too short, and 63 'a' plus 'g' has
    // the right length but holds a non-hex digit. Both name the same field.
    const Case cases[] = {
        {"previous digest too short", [] { return governancetest::make("e1", governancetest::march7(), "abc"); },
         GovernanceEventError::invalidDigest("integrity.previousEventDigest")},
        {"previous digest with a g",
         [] { return governancetest::make("e1", governancetest::march7(), std::string(63, 'a') + "g"); },
         GovernanceEventError::invalidDigest("integrity.previousEventDigest")},
        {"blank project before a blank producer",
         [] {
             auto who = governancetest::identity();
             // A project made of one space counts as empty, so it is reported before the equally
             // blank producer.
             who.projectID = " ";
             auto by = governancetest::producer(" ");
             return governancetest::make("e1", governancetest::march7(), std::nullopt, governancetest::lifecycle(), who,
                                         by);
         },
         GovernanceEventError::emptyField("projectId")},
        {"blank lane",
         [] {
             // A lane made only of a newline is blank as well.
             return governancetest::make("e1", governancetest::march7(), std::nullopt, governancetest::lifecycle(),
                                         governancetest::identity(), governancetest::producer("\n"));
         },
         GovernanceEventError::emptyField("actor.lane")},
        {"both postures out of range",
         [] {
             // Both postures are outside 0...100 here, and only postureBefore is named. The bounds
             // themselves pass, as the 0 and 100 case below shows.
             return governancetest::make("e1", governancetest::march7(), std::nullopt,
                                         governancetest::lifecycle(101, -1));
         },
         GovernanceEventError::emptyField("payload.postureBefore (must be 0...100)")},
        {"legacy byte count",
         [] {
             // A byte count of -1 is refused. A count of 0 with a 64-digit lowercase digest is
             // accepted below.
             return governancetest::make(
                 "e1", governancetest::march7(), std::nullopt,
                 {qevkit::GovernanceLegacyMarkdownPayload{"notes.md", std::string(63, 'a'), -1, {}}});
         },
         GovernanceEventError::invalidLegacyByteCount()},
        {"blank recipient",
         [] {
             // A recipient of spaces and newlines is blank. The error names the payload field, not
             // the receipt's own members.
             return governancetest::make(
                 "e1", governancetest::march7(), std::nullopt,
                 {qevkit::GovernanceReceiptPayload{qevkit::GovernanceReceiptKind::stored,
                                                   *qevkit::GovernanceEventID::make("e0"),
                                                   {" \n ", qevkit::GovernanceProvenance::declared}}});
         },
         GovernanceEventError::emptyField("payload.recipient")},
    };
    for (const auto& c : cases) {
        const auto made = c.make();
        // ASSERT stops at the first case that unexpectedly succeeds, so the error() call on the
        // next line never runs on a success.
        ASSERT_FALSE(made) << c.what;
        EXPECT_EQ(made.error(), c.error) << c.what << ": " << made.error().message();
    }
    // 64 upper-case 'A's are accepted as a previous digest, so making an event takes hex digits in
    // either case.
    EXPECT_TRUE(governancetest::make("e1", governancetest::march7(), std::string(64, 'A')));
    EXPECT_TRUE(governancetest::make("e1", governancetest::march7(), std::nullopt, governancetest::lifecycle(0, 100)));
    EXPECT_TRUE(
        governancetest::make("e1", governancetest::march7(), std::nullopt,
                             {qevkit::GovernanceLegacyMarkdownPayload{"notes.md", std::string(64, 'f'), 0, {}}}));
}

// Each case copies the valid stored JSON and applies one edit. An empty message means decode must
// succeed; otherwise the error message must begin with the given text.
TEST(GovernanceEventTest, ReadingRefusesWhatWasChanged) {
    const auto event = governancetest::make();
    ASSERT_TRUE(event);
    const nlohmann::json stored = storedJsonOf(*event);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        std::string message;  // empty: reads and validates
    };
    const std::string mismatch = "Governance event integrity mismatch (expected ";
    const Case cases[] = {
        {"digest upper-cased",
         [](nlohmann::json& j) {
             // Making an event accepts either case. Reading does not: the upper-cased digest no
             // longer equals the recomputed lowercase one, and the message shows the golden value
             // as expected.
             std::string d = j["integrity"]["eventDigest"];
             for (auto& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             j["integrity"]["eventDigest"] = d;
         },
         mismatch + std::string(kGoldenDigest)},
        {"a second later", [](nlohmann::json& j) { j["createdAt"] = "2025-03-07T09:05:01Z"; }, mismatch},
        {"a previous digest added",
         [](nlohmann::json& j) { j["integrity"]["previousEventDigest"] = std::string(64, 'c'); }, mismatch},
        {"previous digest null", [](nlohmann::json& j) { j["integrity"]["previousEventDigest"] = nullptr; }, ""},
        {"schema version 1", [](nlohmann::json& j) { j["schemaVersion"] = 1; },
         "Unsupported GovernanceEvent schema version 1."},
        {"algorithm in capitals", [](nlohmann::json& j) { j["integrity"]["algorithm"] = "SHA256"; },
         "Unsupported event digest algorithm 'SHA256'."},
        {"kinds disagree, identity blank too",
         [](nlohmann::json& j) {
             // Two faults at once: the payload-kind mismatch is reported, so the kind check runs
             // before identity validation on read.
             j["payloadKind"] = "receipt";
             j["identity"]["projectId"] = " ";
         },
         "Payload kind does not match the typed payload."},
        {"an extra member", [](nlohmann::json& j) { j["extra"] = 1; }, ""},
        {"a fraction of a second", [](nlohmann::json& j) { j["createdAt"] = "2025-03-07T09:05:00.750Z"; },
         "createdAt is not a UTC date-time in whole seconds."},
        {"posture with a fraction", [](nlohmann::json& j) { j["payload"]["postureAfter"] = 50.5; },
         "Expected a whole number at payload.postureAfter."},
        {"posture missing", [](nlohmann::json& j) { j["payload"].erase("postureAfter"); },
         "Missing member payload.postureAfter."},
        {"kind in capitals", [](nlohmann::json& j) { j["payload"]["kind"] = "QEV.lifecycle_transition"; },
         "Unknown value at payload.kind."},
        {"identifier with a slash", [](nlohmann::json& j) { j["eventId"] = "a/b"; }, "Invalid eventId."},
        {"unknown provenance", [](nlohmann::json& j) { j["actor"]["lane"]["provenance"] = "Declared"; },
         "Unknown provenance at actor.lane.provenance."},
    };
    for (const auto& c : cases) {
        // Each case works on a fresh copy, so edits never carry over from one case to the next.
        nlohmann::json changed = stored;
        c.change(changed);
        const auto read = GovernanceEventCodec::decode(changed.dump());
        if (c.message.empty()) {
            EXPECT_TRUE(read) << c.what << ": " << read.error().message();
        } else {
            ASSERT_FALSE(read) << c.what;
            EXPECT_TRUE(read.error().message().starts_with(c.message)) << c.what << ": " << read.error().message();
        }
    }
    // Reordered, pretty-printed and with an unescaped slash: still verifies.
    EXPECT_TRUE(GovernanceEventCodec::decode(stored.dump(2)));
}

// fromJson trims claimId (" c1 " becomes "c1"). It keeps only the members of the claim.held kind,
// so reason and byteCount vanish from toJson. Kind names must match exactly, with no change of
// case, no leading space and no underscore in place of the dot.
TEST(GovernanceEventTest, PayloadsReadOnlyTheMembersOfTheirKind) {
    const nlohmann::json held = {
        {"kind", "claim.held"}, {"claimId", " c1 "}, {"resourceId", "r"}, {"reason", "x"}, {"byteCount", 3}};
    const auto payload = qevkit::GovernancePayloadJson::fromJson(held);
    ASSERT_TRUE(payload);
    EXPECT_EQ(qevkit::GovernancePayloadJson::toJson(*payload).dump(),
              R"({"claimId":"c1","kind":"claim.held","resourceId":"r"})");
    for (const char* kind : {"Claim.held", " claim.held", "claim_held"}) {
        nlohmann::json wrong = held;
        wrong["kind"] = kind;
        EXPECT_FALSE(qevkit::GovernancePayloadJson::fromJson(wrong)) << kind;
    }
    const nlohmann::json legacy = {{"kind", "legacy_markdown_imported"},
                                   {"sourcePath", "a.md"},
                                   {"sourceDigest", std::string(64, 'a')},
                                   {"byteCount", 1},
                                   {"verification", "legacy_unverified"}};
    // This legacy_markdown_imported object, which carries a verification member, is refused by
    // fromJson.
    EXPECT_FALSE(qevkit::GovernancePayloadJson::fromJson(legacy));
}

// Builds three linked events, with each one naming the digest of the one before it.
TEST(GovernanceEventTest, AChainOfThreeVerifiesAndAChangedLinkIsRefused) {
    std::vector<std::string> stored;
    std::optional<std::string> previous;
    for (int i = 0; i < 3; ++i) {
        // march7 takes milliseconds (60'000 is a minute elsewhere), so the links are one second
        // apart. The first link has no previous digest.
        const auto event = governancetest::make("e" + std::to_string(i), governancetest::march7(i * 1000), previous);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->integrity().previousEventDigest, previous);
        previous = event->integrity().eventDigest;
        stored.push_back(GovernanceEventCodec::encode(*event));
    }
    // Each link read back names the digest of the one before it.
    std::optional<std::string> expected;
    for (const auto& bytes : stored) {
        const auto event = GovernanceEventCodec::decode(bytes);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->integrity().previousEventDigest, expected);
        expected = event->integrity().eventDigest;
    }
    // The first link is stored without a previousEventDigest member at all, rather than with a
    // null one.
    EXPECT_FALSE(
        storedJsonOf(*GovernanceEventCodec::decode(stored[0])).at("integrity").contains("previousEventDigest"));
    // The middle link pointed elsewhere: its own digest no longer matches.
    nlohmann::json middle = qevkit::BoundedJson::parse(stored[1]);
    // The middle link's previous digest is part of its canonical input. Pointing it elsewhere
    // therefore breaks that link's own digest, and the error kind is integrityMismatch, not a
    // chain error.
    middle["integrity"]["previousEventDigest"] = std::string(64, 'e');
    const auto read = GovernanceEventCodec::decode(middle.dump());
    ASSERT_FALSE(read);
    ASSERT_TRUE(read.error().error);
    EXPECT_EQ(read.error().error->kind, GovernanceEventError::Kind::integrityMismatch);
}

}  // namespace
