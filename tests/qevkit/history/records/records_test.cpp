/*
 * Exercises the record layer: stable identifiers, strict decoding of JSON answers, runtime status
 * from the version answer, and helpers on journey entries and resumes. Stable ids hash only a
 * bounded prefix of the content, so texts that differ past the cut share an id. Repeated ids are
 * numbered in input order. Decoding rejects the whole answer on a missing key, a wrong JSON type,
 * a fractional number or a null string field. The projects case shows that an unknown key is
 * tolerated. Provenance is derived from the model name and drives both ordering and the
 * weakest-provenance summary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qevkit/history/records/answer_decoding.h"
#include "qevkit/history/records/journey_records.h"
#include "qevkit/history/records/kestrune_exchange.h"
#include "qevkit/history/records/runtime_status.h"
#include "qevkit/history/records/stable_id.h"

namespace {

using namespace qevkit::history;

// Three identical rows hash to one digest. The first keeps it bare, and the repeats take "-2" and
// "-3" in the order they were given.
TEST(KestruneStableIds, GoldenDigestsRepeatsAndCharacterCuts) {
    const KestruneExchange::Raw row{"t", "p", "b", "r", "x"};
    auto rows = KestruneExchange::assignStableIds({row, row, row});
    EXPECT_EQ(rows[0].id, "377dab500507445");
    EXPECT_EQ(rows[1].id, "377dab500507445-2");
    EXPECT_EQ(rows[2].id, "377dab500507445-3");
    EXPECT_EQ(KestruneStableID::make({"abc"}), "b885c8b");

    // 80 emoji (a family of four, seven code points each) then a differing
    // tail: the tails fall after the cut.
    std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // The cut is measured in user-perceived characters rather than bytes or code points. Eighty
    // seven-code-point families therefore count as 80 characters.
    std::string body;
    for (int i = 0; i < 80; ++i) body += family;
    const auto a = KestruneExchange::contentDigest({"t", "p", "b", "r", body + "one"});
    const auto b = KestruneExchange::contentDigest({"t", "p", "b", "r", body + "two"});
    EXPECT_EQ(a, b);
    // 79 families and a differing character: inside the cut.
    std::string shorter;
    for (int i = 0; i < 79; ++i) shorter += family;
    EXPECT_NE(KestruneExchange::contentDigest({"t", "p", "b", "r", shorter + "x" + family}),
              KestruneExchange::contentDigest({"t", "p", "b", "r", shorter + "y" + family}));
    // Day lines differing only after 120 characters share an identity.
    const std::string long1 = std::string(120, 'a') + "1";
    const std::string long2 = std::string(120, 'a') + "2";
    EXPECT_EQ((KestruneDayLine{"d", long1}.id()), (KestruneDayLine{"d", long2}.id()));
}

// Each case decodes a version answer and maps it to one sync state. A null summary means only the
// state is checked. An absent stamp gives NoStamp even when drift is reported. A stamp without
// drift data also gives NoStamp. In-sync drift with zero or unreported runtime files is "not
// measured" rather than InSync. The source sha is shown as its first eight characters.
TEST(KestruneRuntimeStatus, FromVersionAnswers) {
    struct Case {
        const char* json;
        KestruneRuntimeStatus::SyncState state;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {R"({"command":"version","stamp_present":false,"drift":{"in_sync":true,"drifted_count":0},"runtime_file_count":3})",
         KestruneRuntimeStatus::NoStamp{},
         "kestrune runtime: no install stamp (run install.sh to enable drift detection)"},
        {R"({"command":"version","stamp_present":true})", KestruneRuntimeStatus::NoStamp{}, nullptr},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":false,"drifted_count":1}})",
         KestruneRuntimeStatus::Drifted{1}, "kestrune runtime: 1 file drifted from install stamp"},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":false,"drifted_count":3}})",
         KestruneRuntimeStatus::Drifted{3}, "kestrune runtime: 3 files drifted from install stamp"},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":true,"drifted_count":0}})",
         KestruneRuntimeStatus::Unavailable{"drift check compared no runtime files — not measured"},
         "kestrune runtime: drift check compared no runtime files — not measured"},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":true,"drifted_count":0},"runtime_file_count":0})",
         KestruneRuntimeStatus::Unavailable{"drift check compared no runtime files — not measured"}, nullptr},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":true,"drifted_count":0},"runtime_file_count":12,
             "install_stamp":{"source_sha":"0123456789abcdef0123456789abcdef01234567"}})",
         KestruneRuntimeStatus::InSync{}, "kestrune runtime in sync (01234567)"},
        {R"({"command":"version","stamp_present":true,"drift":{"in_sync":true,"drifted_count":0},"runtime_file_count":12})",
         KestruneRuntimeStatus::InSync{}, "kestrune runtime in sync (source sha not recorded)"},
    };
    for (const auto& c : cases) {
        auto decoded = AnswerDecoding::version(c.json);
        ASSERT_TRUE(decoded) << c.json << ": " << decoded.error();
        const auto status = KestruneRuntimeStatus::from(*decoded);
        EXPECT_EQ(status.state, c.state) << c.json;
        if (c.summary) {
            EXPECT_EQ(status.summaryText(), c.summary);
        }
    }
    // stamp_present is required. When drift is given it must carry drifted_count, though drift
    // itself may be left out.
    EXPECT_FALSE(AnswerDecoding::version(R"({"command":"version"})"));
    EXPECT_FALSE(AnswerDecoding::version(R"({"command":"version","stamp_present":true,"drift":{"in_sync":true}})"));
}

TEST(KestruneAnswers, StrictDecoding) {
    struct Case {
        std::string json;
        // Plain function pointer; the captureless lambdas below convert to it implicitly.
        bool (*decodes)(const std::string&);
        bool ok;
    };
    auto stats = [](const std::string& j) { return AnswerDecoding::stats(j).has_value(); };
    auto journey = [](const std::string& j) { return AnswerDecoding::journey(j).has_value(); };
    auto inputs = [](const std::string& j) { return AnswerDecoding::inputs(j).has_value(); };
    auto resume = [](const std::string& j) { return AnswerDecoding::resume(j).has_value(); };
    // A journey entry with every field present. The second entry in the refused case differs only
    // in having null facts, so a null string field fails the whole list.
    const std::string entry =
        R"({"id":1,"scope":"s","project":"p","day":"d","model":"m","narrative":"","decisions":"","facts":"",
            "created_at":"c","input_count":0,"exchange_count":0,"commit_count":0,"open_threads":""})";
    // A resume body without recent_commits and next_prompt. Adding both makes it decode, even with
    // next_prompt null. Leaving both out is refused, so they are required keys whose value may be
    // null.
    const std::string resumeBase =
        R"("project":"p","resolved":[],"days":7,"facts":[],"generated_at":"g","journey_days":[],"open_threads":[],"recent_inputs":[])";
    const std::vector<Case> cases = {
        {R"({"command":"stats","stats":{"exchanges":3,"redactions":0,"sessions":1,"summaries":0,"projects":1}})", stats,
         true},
        {R"({"command":"stats","stats":{"exchanges":3,"redactions":0,"sessions":1,"projects":1}})", stats, false},
        {R"({"command":"stats","stats":{"exchanges":"3","redactions":0,"sessions":1,"summaries":0,"projects":1}})",
         stats, false},
        {R"({"command":"stats","stats":{"exchanges":3.5,"redactions":0,"sessions":1,"summaries":0,"projects":1}})",
         stats, false},
        {R"({"command":"journey","entries":[)" + entry + "]}", journey, true},
        {R"({"command":"journey","entries":[)" + entry + "," +
             R"({"id":2,"scope":"s","project":"p","day":"d","model":"m","narrative":"","decisions":"","facts":null,
                 "created_at":"c","input_count":0,"exchange_count":0,"commit_count":0,"open_threads":""})" +
             "]}",
         journey, false},
        {R"({"command":"inputs"})", inputs, false},
        {R"({"command":"inputs","results":[{"id":1,"harness":"h","project":"p","ts":"t","body":"b","input_uuid":"u"}]})",
         inputs, true},
        {"{" + resumeBase + R"(,"recent_commits":[],"next_prompt":null})", resume, true},
        {"{" + resumeBase + "}", resume, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.decodes(c.json), c.ok) << c.json;

    // The unknown "extra" key is ignored. The record's third field, not present in the JSON, comes
    // back as an empty string.
    auto projects = AnswerDecoding::projects(R"({"projects":[{"project":"a","n":2,"extra":true}]})");
    ASSERT_TRUE(projects);
    EXPECT_EQ(projects->at(0), (KestruneProject{"a", 2, ""}));
}

// Provenance is matched after trimming and without regard to case. Deterministic and row-index
// names are mechanical, fallback-index is its own kind, blank names are unknown, and a plain model
// name is AI-distilled.
TEST(KestruneJourneyRecords, ProvenanceCountsOrderAndEmptiness) {
    const std::vector<std::pair<const char*, JourneyProvenance>> models = {
        {"  Deterministic-rows ", JourneyProvenance::mechanicalIndex},
        {"row-INDEX", JourneyProvenance::mechanicalIndex},
        {"fallback-index", JourneyProvenance::fallbackIndex},
        {"", JourneyProvenance::unknown},
        {"   ", JourneyProvenance::unknown},
        {"claude-opus", JourneyProvenance::aiDistilled},
    };
    for (const auto& [model, expected] : models) EXPECT_EQ(Provenance::ofModel(model), expected) << model;

    // countsLine joins only the non-zero counts with " · " and picks singular or plural per count.
    // When nothing positive is counted it reads "no rows counted", and a default entry has no
    // body.
    KestruneJourneyEntry e;
    e.inputCount = 1;
    e.commitCount = 2;
    EXPECT_EQ(e.countsLine(), "1 input · 2 commits");
    e = {};
    e.exchangeCount = 1;
    EXPECT_EQ(e.countsLine(), "1 exchange");
    e = {};
    e.inputCount = -1;
    EXPECT_EQ(e.countsLine(), "no rows counted");
    EXPECT_FALSE(e.hasBody());

    // Sorting is newest day first, then higher id first within a day. Entry c has the lowest id
    // but the later day and still comes first, so the day outranks the id.
    KestruneJourneyEntry a{1, "", "", "2026-03-01", "", "t", 0, 0, 0, "", "", "", ""};
    KestruneJourneyEntry b = a;
    b.id = 2;
    KestruneJourneyEntry c = a;
    c.day = "2026-03-02";
    c.id = 0;
    auto sorted = KestruneJourneyEntry::sortedNewestFirst({a, b, c});
    EXPECT_EQ(sorted[0].id, 0);
    EXPECT_EQ(sorted[1].id, 2);
    EXPECT_EQ(sorted[2].id, 1);

    // The resolved names and the note do not make a resume non-empty; one commit does. With no
    // days the weakest provenance is unknown. Among AI, deterministic and AI days it is the
    // mechanical one.
    KestruneResume resume;
    resume.resolved = {"a"};
    resume.note = "n";
    EXPECT_TRUE(resume.isEmpty());
    EXPECT_EQ(resume.weakestProvenance(), JourneyProvenance::unknown);
    resume.recentCommits.push_back({"t", "b"});
    EXPECT_FALSE(resume.isEmpty());
    for (const char* model : {"claude", "deterministic", "gpt"}) {
        KestruneJourneyEntry day;
        day.model = model;
        resume.journeyDays.push_back(day);
    }
    EXPECT_EQ(resume.weakestProvenance(), JourneyProvenance::mechanicalIndex);
}

}  // namespace
