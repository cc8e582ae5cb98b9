// The wording of recorded runs as tables over receipts: every status and
// failure code, the budget and measured lines, the detail rows.
#include <gtest/gtest.h>

#include "qevkit/workspace/lenses/research_runs.h"

namespace {

// Builds a receipt with the given status and fixed identity, budget, resource and provenance
// values; score, metrics, artifacts, start time and failure stay at their defaults, so each test
// adds only what it checks.
qevkit::AutoResearchReceipt wordingReceipt(qevkit::AutoResearchReceiptStatus status) {
    qevkit::AutoResearchReceipt receipt;
    receipt.experimentID = "workspace-inventory";
    receipt.snapshotID = std::string(64, 'a');
    receipt.evaluatorVersion = "local-index-inventory/1";
    receipt.status = status;
    // Budget in the order budgetLine prints it: CPU seconds, wall seconds, artifact files,
    // artifact bytes.
    receipt.budget = {30, 60, 10, 1048576};
    // The first two values print as wall 2.250s and CPU 1.500s, and 3 and 2 print as "2 of 3
    // artifact files written".
    receipt.resources = {2.25, 1.5, 3, 10, 2, 8};
    // 1234 entries, so the digest count row has to show a thousands separator: "1,234 recorded".
    receipt.provenance.sourceIDs = std::vector<std::string>(1234, "id");
    receipt.provenance.sourceDigests = std::vector<std::string>(1234, std::string(64, 'b'));
    return receipt;
}

TEST(ResearchRunWordingTest, EveryStatusAndFailureHasItsSentence) {
    using St = qevkit::AutoResearchReceiptStatus;
    const std::pair<St, const char*> statuses[] = {
        {St::planned, "Planned, not started"},
        {St::running, "Started and still running when this receipt was taken"},
        {St::completed, "Ran to completion"},
        {St::cancelled, "Stopped on request"},
        {St::budgetExceeded, "Stopped at a budget limit"},
        {St::failed, "Stopped with an error"},
    };
    // Each status maps to exactly this sentence, so any changed word fails here.
    for (const auto& [status, sentence] : statuses) EXPECT_EQ(qevkit::ResearchRunVocabulary::gloss(status), sentence);

    using F = qevkit::AutoResearchFailureCode;
    const std::pair<F, const char*> failures[] = {
        {F::cancellationRequested, "The run was asked to stop before it finished."},
        {F::cpuBudgetExceeded, "The run reached the CPU-time budget it was given and stopped."},
        {F::wallBudgetExceeded, "The run reached the wall-clock budget it was given and stopped."},
        {F::artifactFileBudgetExceeded, "The run produced more artifact files than its budget allowed."},
        {F::artifactByteBudgetExceeded, "The run produced more artifact bytes than its budget allowed."},
        {F::evaluatorFailed, "The local evaluator stopped with an error before returning a result."},
        {F::invalidEvaluation, "The evaluator returned a result the engine refused to accept."},
        {F::invalidArtifact, "An artifact the evaluator returned was refused by the engine."},
        {F::privateWorkspaceUnavailable,
         "No private workspace was available, so nothing was written. The artifact itself was never examined — "
         "this is a refused destination, not a failed write."},
        {F::artifactWriteFailed, "A write into the private workspace was attempted and did not succeed."},
    };
    // For each failure code, the gloss must also appear as the last detail row, after the raw code
    // and a dash.
    for (const auto& [failure, sentence] : failures) {
        EXPECT_EQ(qevkit::ResearchRunVocabulary::gloss(failure), sentence);
        auto receipt = wordingReceipt(St::failed);
        receipt.failure = failure;
        // The receipt is the fourth member of the summary, and the last member is left empty.
        const auto rows = qevkit::ResearchRunSummary::details({"id", {}, "s", receipt, std::nullopt});
        EXPECT_EQ(rows.back().label, "Failure code");
        // For example, wallBudgetExceeded yields its raw value, then " — ", then the wall-clock
        // sentence.
        EXPECT_EQ(rows.back().value, std::string(qevkit::rawValue(failure)) + " — " + sentence);
    }
}

TEST(ResearchRunWordingTest, BudgetMeasuredAndNumbers) {
    const auto receipt = wordingReceipt(qevkit::AutoResearchReceiptStatus::budgetExceeded);
    // Budget seconds show two decimals, while file and byte counts are plain integers with no
    // separator.
    EXPECT_EQ(qevkit::ResearchRunSummary::budgetLine(receipt.budget),
              "CPU 30.00s · wall 60.00s · 10 artifact files · 1048576 artifact bytes");
    // Measured seconds show three decimals, and CPU comes first even though the resources hold
    // wall time before it; written files are shown against produced ones.
    EXPECT_EQ(qevkit::ResearchRunSummary::resourceLine(receipt.resources),
              "CPU 1.500s · wall 2.250s · 2 of 3 artifact files written");
    // significant keeps four significant digits and drops trailing zeros: 0.123456 gives 0.1235
    // and 1234.56 rounds to 1235, while 12345.6 and 0.00001234 switch to exponent form, as
    // printf's %.4g does.
    const std::pair<double, const char*> numbers[] = {{0.5, "0.5"}, {0.123456, "0.1235"},   {1234.56, "1235"},
                                                      {100, "100"}, {12345.6, "1.235e+04"}, {0.00001234, "1.234e-05"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(qevkit::ResearchRunSummary::significant(value), text);
}

TEST(ResearchRunWordingTest, DetailRowsInTheirOrder) {
    auto receipt = wordingReceipt(qevkit::AutoResearchReceiptStatus::running);
    receipt.startedAt = qevkit::TimePoint{std::chrono::seconds(1'800'000'000)};
    auto rows = qevkit::ResearchRunSummary::details({"id", {}, "s", receipt, std::nullopt});
    // A running receipt with a start time gives eight fixed rows, with Status fourth and Started
    // last.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[3], (qevkit::ResearchRunDetail{"Status", "running"}));
    EXPECT_EQ(rows[4], (qevkit::ResearchRunDetail{"Source digests", "1,234 recorded"}));
    EXPECT_EQ(rows[7].label, "Started");

    // The map orders metric names by byte value, so "Zeta" comes before "beta", and the rows
    // follow that order.
    receipt.metrics = {{"beta", 12345.6}, {"Zeta", 0.5}};
    receipt.score = 0.123456;
    receipt.artifactReceipts = {{"out/a.txt", 0, std::string(64, 'c')}};
    rows = qevkit::ResearchRunSummary::details({"id", {}, "s", receipt, std::nullopt});
    // Score, two metrics and one artifact add four rows after the fixed eight, in that order.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[8], (qevkit::ResearchRunDetail{"Score", "0.1235"}));
    EXPECT_EQ(rows[9], (qevkit::ResearchRunDetail{"Metric · Zeta", "0.5"}));
    EXPECT_EQ(rows[10], (qevkit::ResearchRunDetail{"Metric · beta", "1.235e+04"}));
    EXPECT_EQ(rows[11].label, "Artifact · out/a.txt");
    // An artifact row's value ends with " · " followed by the artifact's digest.
    EXPECT_TRUE(rows[11].value.ends_with(" · " + std::string(64, 'c')));

    // Without a receipt, the summary is a single Reason row and nothing else.
    const auto none = qevkit::ResearchRunSummary::details({"id", {}, "s", std::nullopt, std::nullopt});
    EXPECT_EQ(none, (std::vector<qevkit::ResearchRunDetail>{
                        {"Reason", "The reason was not recorded, which is itself a defect in this row."}}));
}

}  // namespace
