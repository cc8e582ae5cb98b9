/*
 * Checks the roster contract that validates an assignment record against the seat record it names.
 * Each test starts from a devops seat under the CTO and an assignment made from it at a fixed
 * moment, both turned into JSON records. After a change, contractResigned recomputes the integrity
 * digest so that only the changed field is judged. The cases pin which codes validate returns and
 * in what order: unknown keys and field errors stand alone without the digest mismatch an unsigned
 * edit would cause, and a bad seat is named after the assignment's own codes. The last test pins
 * stableValue's canonical numbers and key order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "qevkit/crew/assignment/crew_assignment.h"
#include "qevkit/crew/assignment/roster_assignment_contract.h"

namespace qevkit::crew {
namespace {

using Json = nlohmann::json;
using Codes = std::vector<std::string>;

// startsAt and the seat's createdAt carry this exact millisecond count.
const std::chrono::system_clock::time_point kContractTestMoment{std::chrono::milliseconds(1'700'000'000'123)};

CrewSeat contractTestSeat() {
    return CrewSeat::make(CompanyRole::devops, "Ada", CrewDepartment::engineering,
                          CrewSupervisor::seat(CompanyRole::cto));
}

Json contractTestRecord() {
    return CrewAssignment::make(contractTestSeat(), "abc", kContractTestMoment).rosterAssignment("local");
}

Json contractTestSeatRecord() { return rosterSeat(contractTestSeat(), "local", kContractTestMoment); }

// Sets a key and re-signs the record, so that only the changed value is judged.
Json contractResigned(Json record) {
    record.erase("integrityDigest");
    const auto stable = RosterAssignmentContract::stableValue(record);
    record["integrityDigest"] = CrewStableJSON::sha256Hex(CrewStableJSON::serialize(*stable));
    return record;
}

TEST(RosterAssignmentContract, TheDesksOwnRecordsStand) {
    const CrewAssignment assignment = CrewAssignment::make(contractTestSeat(), "abc", kContractTestMoment);
    // The id has 32 hex characters after "finding:" and, as shown below, does not change with the
    // start time.
    EXPECT_EQ(assignment.assignmentId, "finding:ba7816bf8f01cfea414140de5dae2223");
    EXPECT_EQ(assignment.startsAt, 1'700'000'000'123);
    EXPECT_EQ(assignment.taskClass, "ownsFinding");
    EXPECT_EQ(assignment.supervisorSeatId, "cto");
    const Json record = contractTestRecord();
    // A fresh record has 19 keys, a null projectId and the empty-bylaw hash, which is the digest
    // of empty categories, rules and scope chain.
    EXPECT_EQ(record.size(), 19u);
    EXPECT_TRUE(record["projectId"].is_null());
    EXPECT_EQ(record["effectiveBylawHash"], RosterAssignmentContract::emptyBylawHash());
    EXPECT_EQ(RosterAssignmentContract::emptyBylawHash(),
              CrewStableJSON::sha256Hex(R"({"categories":[],"rules":[],"scopeChain":[]})"));
    const Json seat = contractTestSeatRecord();
    EXPECT_TRUE(RosterAssignmentContract::seatIsValid(seat));
    // The seat record carries the seat's own digest and its creation time in milliseconds.
    EXPECT_EQ(seat["integrityDigest"], contractTestSeat().integrityDigest);
    EXPECT_EQ(seat["createdAt"], 1'700'000'000'123);
    EXPECT_EQ(RosterAssignmentContract::validate(record, seat), Codes{});

    // One second later keeps the id but changes the digest, because startsAt is part of the signed
    // record.
    const CrewAssignment later =
        CrewAssignment::make(contractTestSeat(), "abc", kContractTestMoment + std::chrono::seconds(1));
    EXPECT_EQ(later.assignmentId, assignment.assignmentId);
    EXPECT_NE(later.rosterAssignment("local")["integrityDigest"], record["integrityDigest"]);
}

// change edits a fresh record, resign re-signs it afterward, and codes is the exact expected list
// in order.
struct ContractCase {
    const char* name;
    std::function<void(Json&)> change;
    bool resign;
    Codes codes;
};

TEST(RosterAssignmentContract, ChecksRunInOrder) {
    // U+3000 counts as blank, so this projectId is invalid. U+FEFF in sprintId is invalid too, yet
    // U+0085 is accepted.
    const Json blank3000 = "\u3000";
    // schemaVersion must be numerically 1: true and "1" fail, while 1.0 passes once re-signed
    // because it canonicalizes to 1.
    const ContractCase cases[] = {
        {"two unknown keys",
         [](Json& r) {
             // Two unknown keys give one code, and no digest mismatch follows even though the
             // record is not re-signed.
             r["x"] = 1;
             r["y"] = 2;
         },
         false,
         {"assignment.unknownKeys"}},
        {"schema true", [](Json& r) { r["schemaVersion"] = true; }, false, {"schemaVersion.unknown"}},
        {"schema text", [](Json& r) { r["schemaVersion"] = "1"; }, false, {"schemaVersion.unknown"}},
        {"schema 1.0", [](Json& r) { r["schemaVersion"] = 1.0; }, true, {}},
        {"ids blank",
         [](Json& r) {
             // A blank tenantId and a missing taskClass are both reported. Field errors like these
             // replace the digest mismatch the unsigned edit would otherwise bring.
             r["tenantId"] = " ";
             r.erase("taskClass");
         },
         false,
         {"tenantId.required", "taskClass.required"}},
        {"project missing", [](Json& r) { r.erase("projectId"); }, false, {"projectId.invalid"}},
        {"project U+3000", [&](Json& r) { r["projectId"] = blank3000; }, false, {"projectId.invalid"}},
        {"project U+FEFF", [](Json& r) { r["sprintId"] = "\uFEFF"; }, false, {"sprintId.invalid"}},
        {"project U+0085", [](Json& r) { r["projectId"] = "\u0085"; }, true, {}},
        {"list with empty",
         [](Json& r) {
             // A list holding an empty string is invalid. Below, the bylaw hash must be 64
             // lowercase hex characters and the scopes must be known names.
             r["requiredCompetencies"] = {"a", ""};
         },
         false,
         {"requiredCompetencies.invalid"}},
        {"hash upper",
         [](Json& r) { r["effectiveBylawHash"] = std::string(64, 'A'); },
         false,
         {"effectiveBylawHash.invalid"}},
        {"hash 63",
         [](Json& r) { r["effectiveBylawHash"] = std::string(63, 'a'); },
         false,
         {"effectiveBylawHash.invalid"}},
        {"scope unknown",
         [](Json& r) { r["effectiveBylawScopes"] = {"world"}; },
         false,
         {"effectiveBylawScopes.invalid"}},
        {"starts -1", [](Json& r) { r["startsAt"] = -1; }, false, {"startsAt.invalid"}},
        {"starts 1.5", [](Json& r) { r["startsAt"] = 1.5; }, false, {"startsAt.invalid"}},
        {"starts 2^53", [](Json& r) { r["startsAt"] = 9007199254740992LL; }, false, {"startsAt.invalid"}},
        {"starts 0", [](Json& r) { r["startsAt"] = 0; }, true, {}},
        {"expires equal", [](Json& r) { r["expiresAt"] = r["startsAt"]; }, false, {"expiresAt.invalid"}},
        {"expires later", [](Json& r) { r["expiresAt"] = r["startsAt"].get<std::int64_t>() + 1; }, true, {}},
        {"expires absent", [](Json& r) { r.erase("expiresAt"); }, false, {"expiresAt.invalid"}},
        {"both stamps",
         [](Json& r) {
             // Per the cases above, startsAt must be a whole number from 0 to below 2^53, and
             // expiresAt must be present and later than startsAt. When both stamps are bad, both
             // codes come back, startsAt first.
             r["startsAt"] = "x";
             r["expiresAt"] = 5;
         },
         false,
         {"startsAt.invalid", "expiresAt.invalid"}},
        {"changed unsigned", [](Json& r) { r["department"] = "design"; }, false, {"integrityDigest.mismatch"}},
        {"digest not text", [](Json& r) { r["integrityDigest"] = 1; }, false, {"integrityDigest.mismatch"}},
        {"other seat",
         [](Json& r) {
             // An unsigned field change, or a digest that is not text, gives
             // integrityDigest.mismatch. Once re-signed, a record naming another seat and tenant
             // gets both mismatch codes.
             r["seatId"] = "cto";
             r["tenantId"] = "far";
         },
         true,
         {"seatId.mismatch", "tenantId.mismatch"}},
        {"asks more",
         [](Json& r) {
             // The codes come in the order taskClass, competencies, tools, scopes, not the order
             // they are set here.
             r["requiredCompetencies"] = {"devops", "cooking"};
             r["permittedToolIds"] = {"git"};
             r["effectiveBylawScopes"] = {"user"};
             r["taskClass"] = "writesCode";
         },
         true,
         {"taskClass.notAllowed", "requiredCompetencies.notDeclared", "permittedToolIds.notBound",
          "effectiveBylawScopes.outsideSeat"}},
    };
    for (const ContractCase& c : cases) {
        // Each case starts from a fresh record, and re-signing happens after the change so the
        // digest matches it.
        Json record = contractTestRecord();
        c.change(record);
        if (c.resign) record = contractResigned(record);
        EXPECT_EQ(RosterAssignmentContract::validate(record, contractTestSeatRecord()), c.codes) << c.name;
    }
}

TEST(RosterAssignmentContract, AnInvalidSeatIsNamedLast) {
    Json badSeat = contractTestSeatRecord();
    // A blank title alone makes the seat invalid.
    badSeat["title"] = "  ";
    Json changed = contractTestRecord();
    changed["department"] = "design";
    Json faulty = contractTestRecord();
    faulty["startsAt"] = -1;
    Json inactive = contractTestSeatRecord();
    // An inactive status gets its own code, not seat.invalid.
    inactive["status"] = "inactive";
    // A missing or non-object assignment gives only notAnObject, even with no seat. A good
    // assignment with a bad or missing seat gives seat.invalid, and the assignment's own errors
    // still come first.
    const std::vector<std::tuple<std::optional<Json>, std::optional<Json>, Codes>> cases = {
        {std::nullopt, contractTestSeatRecord(), {"assignment.notAnObject"}},
        {Json::array(), contractTestSeatRecord(), {"assignment.notAnObject"}},
        {Json("x"), std::nullopt, {"assignment.notAnObject"}},
        {contractTestRecord(), badSeat, {"seat.invalid"}},
        {contractTestRecord(), std::nullopt, {"seat.invalid"}},
        {changed, badSeat, {"integrityDigest.mismatch", "seat.invalid"}},
        {faulty, badSeat, {"startsAt.invalid", "seat.invalid"}},
        {contractTestRecord(), inactive, {"seat.inactive"}},
    };
    for (const auto& [assignment, seat, codes] : cases)
        EXPECT_EQ(RosterAssignmentContract::validate(assignment, seat), codes)
            << (assignment ? assignment->dump() : "none");
}

TEST(RosterAssignmentContract, OnlyWholeSafeNumbersHaveACanonicalForm) {
    // Booleans, fractions and 2^53 have no stable form, while -(2^53-1) stays whole and 3.0
    // becomes the integer 3.
    EXPECT_FALSE(RosterAssignmentContract::stableValue(Json{{"a", true}}));
    EXPECT_FALSE(RosterAssignmentContract::stableValue(Json::array({1, 2.5})));
    EXPECT_FALSE(RosterAssignmentContract::stableValue(Json(9007199254740992LL)));
    EXPECT_EQ(RosterAssignmentContract::stableValue(Json(-9007199254740991LL)),
              CrewStableJSON::Value(std::int64_t{-9007199254740991LL}));
    EXPECT_EQ(RosterAssignmentContract::stableValue(Json(3.0)), CrewStableJSON::Value(3));
    EXPECT_FALSE(RosterAssignmentContract::competencyIsValid(Json{{"competencyId", "x"}, {"level", "working"}}));
    // Any keys: above U+FFFF sorts before U+E000 by UTF-16 code units,
    // though its UTF-8 bytes sort after.
    const auto keyed = RosterAssignmentContract::stableValue(Json{{"\uE000", 1}, {"\U00010000", 2}, {"a", 3}});
    ASSERT_TRUE(keyed);
    EXPECT_EQ(CrewStableJSON::serialize(*keyed), "{\"a\":3,\"\U00010000\":2,\"\uE000\":1}");
}

}  // namespace
}  // namespace qevkit::crew
