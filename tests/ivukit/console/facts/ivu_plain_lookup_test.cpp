/*
 * Tests two lookups: picking the most severe finding across every seat of a review, and turning a
 * finding plus a loaded plain-language sidecar into plain facts. The helpers below build findings
 * at one shared file and line, and reviews with one member per inner vector, so each table row
 * states only severities and titles. The second test writes a findings record first, then reloads
 * the explanation through a lambda on each use, so a sidecar written partway through is picked up.
 */
#include "ivukit/console/facts/ivu_plain_lookup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "support/test_env.h"

namespace {

// Every finding gets the same file and line, so table rows differ only in severity and title.
qevkit::QevFindingItem lookupFinding(const char* severity, const char* title) {
    qevkit::QevFindingItem item;
    item.severity = severity;
    item.title = title;
    item.file = "src/parse.c";
    item.line = 42;
    return item;
}

// Each inner vector becomes one member's findings, kept in order, so the outer order is the seat
// order that breaks ties between equally severe findings.
qevkit::QevReview lookupReview(std::vector<std::vector<qevkit::QevFindingItem>> seats) {
    qevkit::QevReview review;
    for (auto& findings : seats) {
        qevkit::QevMemberResult member;
        member.findings = std::move(findings);
        review.members.push_back(std::move(member));
    }
    return review;
}

TEST(IvuPlainLookup, TheMostSevereFindingOverEverySeatTheEarlierOnATie) {
    struct Row {
        const char* name;
        std::vector<std::vector<qevkit::QevFindingItem>> seats;
        std::optional<std::string> title;
    };
    // Worked rows: the HIGH in the second seat outranks both LOWs, so "c" wins. CRITICAL ranks
    // above UNVERIFIED, so the earlier seat's "first" wins. MED ranks below critical while the
    // unknown ODD ranks as critical, so "o" beats the earlier "m". A blank severity still yields
    // its finding. Only a review with no findings at all gives nothing.
    const std::vector<Row> rows{
        {"high among lows",
         {{lookupFinding("LOW", "a")}, {lookupFinding("LOW", "b"), lookupFinding("HIGH", "c")}},
         "c"},
        {"critical then unverified",
         {{lookupFinding("CRITICAL", "first")}, {lookupFinding("UNVERIFIED", "second")}},
         "first"},
        {"an unknown word ranks as critical", {{lookupFinding("MED", "m"), lookupFinding("ODD", "o")}}, "o"},
        {"a blank severity still counts", {{lookupFinding("", "blank")}}, "blank"},
        {"no findings", {{}, {}}, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto worst = ivukit::IvuPlainLookup::worstFinding(lookupReview(row.seats));
        // Only the title is compared, mapped through the optional, so an empty result matches the
        // std::nullopt row, and the row name labels any failure.
        EXPECT_EQ(worst ? std::optional(worst->title) : std::nullopt, row.title) << row.name;
    }
}

TEST(IvuPlainLookup, TheSidecarsExplanationBecomesThePlainFacts) {
    // The test works in its own folder under the test environment root, and the record is written
    // as an empty JSON object before any load.
    const std::string root = testsupport::TestEnv::current().root + "/plain-lookup";
    const std::string record = root + "/.qev/findings/qev_1.json";
    testsupport::writeFile(record, "{}");
    const qevkit::QevFindingItem high = lookupFinding("HIGH", "Unchecked index");
    const qevkit::QevFindingItem low = lookupFinding("LOW", "Style");
    // Each call loads again, so the load after the sidecar is written sees it while the first one
    // does not.
    const auto loaded = [&] {
        return qevkit::QevPlainExplanation::load(root, record, qevkit::ProjectDiscovery::live());
    };

    // No sidecar: the notice goes without plain facts.
    EXPECT_EQ(ivukit::IvuPlainLookup::factsOf(high, loaded(), nullptr), std::nullopt);

    // The entry carries the HIGH finding's source hash, so it explains that finding; the LOW
    // finding, with another severity and title, gets no facts from it.
    const nlohmann::json entry = {{"finding_id", "x"},
                                  {"severity", "HIGH"},
                                  {"source_sha256", qevkit::QevPlainExplanation::sourceSHA256(high)},
                                  {"what", "HIGH: the parser reads past the end of the buffer."},
                                  {"why", "An attacker can crash it with a short file."},
                                  {"next", "Check the index against the length before reading."}};
    // The sidecar is written under the plain folder beside the record's folder, named from the
    // record's stem plus .plain.json, and declares its schema and a complete status.
    testsupport::writeFile(
        root + "/.qev/plain/qev_1.plain.json",
        nlohmann::json{{"schema", "ivu.plain/1"}, {"status", "complete"}, {"findings", {entry}}}.dump());
    const auto facts = ivukit::IvuPlainLookup::factsOf(high, loaded(), nullptr);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->what, "HIGH: the parser reads past the end of the buffer.");
    EXPECT_EQ(facts->why, "An attacker can crash it with a short file.");
    EXPECT_EQ(facts->next, "Check the index against the length before reading.");
    EXPECT_EQ(facts->severity, "HIGH");
    // The sidecar entry has no grounds, so the facts' grounds must equal what the renderer derives
    // from the finding itself.
    EXPECT_EQ(facts->grounds, ivukit::IvuPlainRenderer::grounds(high));
    // A finding the sidecar does not explain has none.
    EXPECT_EQ(ivukit::IvuPlainLookup::factsOf(low, loaded(), nullptr), std::nullopt);
}

}  // namespace
