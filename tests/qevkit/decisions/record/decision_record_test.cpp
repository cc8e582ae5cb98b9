/*
 * Tests the decision record model and its JSON form. Records round-trip with optional members left
 * out and times cut to whole seconds. Reading throws DecisionJson::Error on malformed input while
 * tolerating null optionals and unknown members. Checks produce pipe-joined signatures and
 * plain-English restatements. rollUp picks one evaluation by severity, and history entries get ids
 * built from seconds and note.
 */
#include <gtest/gtest.h>

#include "qevkit/decisions/record/decision_json.h"
#include "qevkit/decisions/record/decision_record.h"
#include "support/decisions/decision_test_repo.h"

namespace {

using qevkit::AcceptanceCheck;
using qevkit::DecisionRecord;
using qevkit::DriftEvaluation;
using qevkit::DriftVerdict;
namespace DecisionJson = qevkit::DecisionJson;

// The decision is built with no docRef or commitSha and no drift, so the encoder must omit those
// members rather than write them.
TEST(DecisionRecordTest, ARecordWithoutOptionalMembersRoundTripsAndDropsSubSeconds) {
    DecisionRecord record = decisiontest::decision("op-1", "/repo");
    record.checks.push_back({AcceptanceCheck::Kind::textMatch, "debugLog", "", false});
    record.history.push_back({decisiontest::at(1'700'000'100), "recorded by hand"});
    record.status = qevkit::DecisionStatus::deferred("later", decisiontest::at(1'700'100'000));
    const auto json = DecisionJson::toJson(record);
    EXPECT_FALSE(json.contains("docRef"));
    EXPECT_FALSE(json.contains("commitSha"));
    EXPECT_FALSE(json.contains("firstDriftedAt"));
    // Checks, history and a deferred status with its reason and date all survive the round trip
    // unchanged.
    EXPECT_EQ(DecisionJson::recordFrom(json), record);

    // A 250 ms offset is lost on the way through JSON, so the read-back record no longer equals
    // the in-memory one.
    record.decidedAt += std::chrono::milliseconds(250);
    EXPECT_NE(DecisionJson::recordFrom(DecisionJson::toJson(record)), record);
}

// Each case edits a copy of a valid encoding and records whether recordFrom throws. checks,
// history and status are required members.
TEST(DecisionRecordTest, ReadingRefusesWhatTheFileMustNotHold) {
    const auto good = DecisionJson::toJson(decisiontest::decision("op-1", "/repo"));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        bool reads;
    };
    const std::vector<Case> cases = {
        {"docRef null reads as absent", [](auto& j) { j["docRef"] = nullptr; }, true},
        {"no checks", [](auto& j) { j.erase("checks"); }, false},
        {"no history", [](auto& j) { j.erase("history"); }, false},
        {"no status", [](auto& j) { j.erase("status"); }, false},
        {"unknown origin", [](auto& j) { j["origin"] = "imported"; }, false},
        {"kind in another case",
         [](auto& j) {
             j["checks"] = {{{"kind", "FilePresent"}, {"subject", "a"}, {"pathScope", ""}, {"mustMatch", true}}};
         },
         false},
        {"active beside other names",
         [](auto& j) {
             j["status"] = {{"active", nlohmann::json::object()}, {"x", 1}};
         },
         true},
        {"only another name",
         [](auto& j) {
             j["status"] = {{"paused", nlohmann::json::object()}};
         },
         false},
        {"two cases",
         [](auto& j) {
             j["status"] = {{"active", nlohmann::json::object()}, {"dismissed", {{"at", "2025-01-01T00:00:00Z"}}}};
         },
         false},
        {"superseded without at",
         [](auto& j) {
             j["status"] = {{"superseded", {{"reason", "r"}}}};
         },
         false},
        {"a date that is not one", [](auto& j) { j["decidedAt"] = "yesterday"; }, false},
        {"unknown members ignored", [](auto& j) { j["colour"] = "blue"; }, true},
    };
    for (const auto& c : cases) {
        auto json = good;
        c.change(json);
        bool reads = true;
        try {
            (void)DecisionJson::recordFrom(json);
        } catch (const DecisionJson::Error&) {
            reads = false;
        }
        EXPECT_EQ(reads, c.reads) << c.what;
    }
    // statusFrom reports two known case names with this exact message.
    try {
        (void)DecisionJson::statusFrom({{"active", nlohmann::json::object()}, {"dismissed", nlohmann::json::object()}});
        FAIL();
    } catch (const DecisionJson::Error& error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
}

// mustMatch takes part in equality. The signature joins kind, subject, scope and mustMatch with
// pipes, so an empty scope shows as a doubled pipe.
TEST(DecisionRecordTest, ChecksRestateSignAndDifferByMustMatch) {
    AcceptanceCheck must{AcceptanceCheck::Kind::textMatch, "debugLog", "", true};
    AcceptanceCheck mustNot = must;
    mustNot.mustMatch = false;
    EXPECT_NE(must, mustNot);
    EXPECT_EQ(mustNot.signature(), "textMatch|debugLog||false");
    EXPECT_EQ(must.restatement(), "the text debugLog must appear in the repo");
    EXPECT_EQ(mustNot.restatement(), "the text debugLog must NOT appear in the repo");
    // The filePresent restatement ignores pathScope: "src" and an empty scope give the same
    // sentence.
    AcceptanceCheck file{AcceptanceCheck::Kind::filePresent, "LICENSE", "src", true};
    EXPECT_EQ(file.restatement(), "the file LICENSE must exist in the repo");
    file.pathScope = "";
    EXPECT_EQ(file.restatement(), "the file LICENSE must exist in the repo");
    // For callSitePresent the restatement names the scope and excludes test code.
    EXPECT_EQ((AcceptanceCheck{AcceptanceCheck::Kind::callSitePresent, "run", "app", true}).restatement(),
              "run must be called from somewhere in app that is not a test");
}

// The cases pin down parts of the severity order. drifted beats timedOut, repoMissing beats
// unverifiable, unverifiable beats holding, and checkFailed beats timedOut. Among equals the
// earliest in the list wins.
TEST(DecisionRecordTest, RollUpTakesTheMostSevereFirstInListOrder) {
    auto e = [](DriftVerdict verdict, const char* summary) {
        DriftEvaluation evaluation;
        evaluation.verdict = verdict;
        evaluation.summary = summary;
        return evaluation;
    };
    using V = DriftVerdict;
    struct Case {
        std::vector<DriftEvaluation> in;
        const char* winner;
    };
    const std::vector<Case> cases = {
        {{e(V::holding, "h"), e(V::drifted, "d"), e(V::timedOut, "t")}, "d"},
        {{e(V::holding, "h"), e(V::unverifiable, "u"), e(V::repoMissing, "m")}, "m"},
        {{e(V::unverifiable, "u"), e(V::holding, "h")}, "u"},
        {{e(V::holding, "h1"), e(V::holding, "h2")}, "h1"},
        {{e(V::checkFailed, "f"), e(V::timedOut, "t")}, "f"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecisionRecord::rollUp(c.in)->summary, c.winner);
    // An empty list rolls up to nothing rather than to a default holding evaluation.
    EXPECT_FALSE(DecisionRecord::rollUp({}));
}

// The id is seconds from at(0) in the shortest decimal form, with at least one fractional digit,
// then a pipe and the note. For example, 1500 ms gives "1.5" and a whole second count gives ".0".
TEST(DecisionRecordTest, HistoryEntryIdentityIsShortestSecondsAndNote) {
    EXPECT_EQ((qevkit::DecisionHistoryEntry{decisiontest::at(0), "recorded by hand"}.id()), "0.0|recorded by hand");
    qevkit::DecisionHistoryEntry later{decisiontest::at(0) + std::chrono::milliseconds(1500), "recorded by hand"};
    EXPECT_EQ(later.id(), "1.5|recorded by hand");
    EXPECT_EQ((qevkit::DecisionHistoryEntry{decisiontest::at(1'700'000'000), "x"}.id()), "1700000000.0|x");
}

// checkKind and headSha are optional when reading an evaluation, and summary is required.
TEST(DecisionRecordTest, AnEvaluationReadsWithoutKindAndHeadButNotWithoutSummary) {
    nlohmann::json json = {{"verdict", "holding"},
                           {"summary", "s"},
                           {"locations", nlohmann::json::array()},
                           {"evaluatedAt", "2025-03-04T09:15:00Z"}};
    const auto evaluation = DecisionJson::evaluationFrom(json);
    EXPECT_FALSE(evaluation.checkKind);
    EXPECT_FALSE(evaluation.headSha);
    json.erase("summary");
    EXPECT_THROW((void)DecisionJson::evaluationFrom(json), DecisionJson::Error);
}

}  // namespace
