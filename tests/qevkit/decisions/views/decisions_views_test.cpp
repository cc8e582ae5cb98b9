/*
 * Tests the view models that turn drift rows into text. DecisionsReading gives the headline and
 * sentence, and DecisionsFirstRun picks the first-run state. DriftMarkdown renders a row for
 * copying, the card face and menu follow a row's origin, status and checks, and the attach preview
 * and record form word their refusals. viewRow builds each row with a chosen verdict and status
 * under a repo root that ends in a slash.
 */
#include <gtest/gtest.h>

#include "qevkit/decisions/views/decisions_views.h"
#include "support/decisions/decision_test_repo.h"

namespace {

using qevkit::AcceptanceCheck;
using qevkit::DecisionStatus;
using qevkit::DriftRow;
using qevkit::DriftVerdict;

// The summary is a fixed placeholder, so rendered text can be checked without running a detector.
DriftRow viewRow(const std::string& id, DriftVerdict verdict, DecisionStatus status = DecisionStatus::active()) {
    DriftRow row;
    row.decision = decisiontest::decision(id, "/work/src/app/");
    row.decision.status = status;
    row.evaluation.verdict = verdict;
    row.evaluation.summary = "Not evaluated yet.";
    return row;
}

// These cases pin the headline rules. Drift wins even with no sweep time. No sweep means "Not
// checked yet", and a timedOut row after a sweep means "Not checked". Only closed decisions read
// "Nothing open", no rows read "Nothing on record", and all holding reads "Holding".
TEST(DecisionsViewsTest, TheReadingFollowsTheRecord) {
    const auto swept = decisiontest::at(1'800'000'000);
    const auto closed = DecisionStatus::superseded("old", swept);
    struct Case {
        std::vector<DriftRow> rows;
        std::optional<qevkit::TimePoint> sweptAt;
        std::string overline;
        bool othersAppended;
    };
    using V = DriftVerdict;
    const std::vector<Case> cases = {
        {{viewRow("a", V::drifted)}, swept, "A decision has drifted", false},
        {{viewRow("a", V::drifted), viewRow("b", V::drifted), viewRow("c", V::unverifiable)},
         std::nullopt,
         "Decisions have drifted",
         true},
        {{viewRow("a", V::holding)}, std::nullopt, "Not checked yet", false},
        {{viewRow("a", V::holding), viewRow("b", V::timedOut)}, swept, "Not checked", false},
        {{viewRow("a", V::holding, closed)}, swept, "Nothing open", false},
        {{}, swept, "Nothing on record", false},
        {{viewRow("a", V::holding)}, swept, "Holding", false},
    };
    for (const auto& c : cases) {
        const auto reading = qevkit::DecisionsReading::resolve(c.rows, c.sweptAt);
        EXPECT_EQ(reading.overline, c.overline);
        EXPECT_EQ(
            reading.sentence.ends_with(" Others were recorded and never checked \u2014 an honest gap, not a pass."),
            c.othersAppended)
            << c.overline;
    }
    // Without a sweep time, asOf reads "not checked yet" even when drift is shown.
    EXPECT_EQ(qevkit::DecisionsReading::resolve({viewRow("a", V::drifted)}, std::nullopt).asOf("UTC"),
              "not checked yet");
    EXPECT_TRUE(qevkit::DecisionsReading::resolve({}, swept).asOf("UTC").starts_with("as of "));
}

// Each case fixes the repo count, whether the scan finished and whether the file was unreadable.
// An unreadable file wins even over a drifted row.
TEST(DecisionsViewsTest, TheFirstRunStateIsTheFirstThatApplies) {
    using K = qevkit::DecisionsFirstRun::Kind;
    using V = DriftVerdict;
    struct Case {
        std::vector<DriftRow> rows;
        int repos;
        bool scanned;
        bool unreadable;
        K kind;
        std::string title;
    };
    const std::vector<Case> cases = {
        {{viewRow("a", V::drifted)},
         1,
         true,
         true,
         K::unreadable,
         "Decisions could not be read \u2014 nothing was changed"},
        {{}, 2, false, false, K::scanning, "Reading this computer's git history"},
        {{}, 0, false, false, K::scanning, "Reading this computer's git history"},
        {{}, 0, true, false, K::noReposFound, "No repo to read decisions from"},
        {{}, 1, true, false, K::noCandidatesInHistory, "No decisions found in 1 repo"},
        {{viewRow("a", V::holding, DecisionStatus::superseded("r", {}))},
         2,
         true,
         false,
         K::noCandidatesInHistory,
         "No decisions found in 2 repos"},
        {{viewRow("a", V::drifted)}, 0, false, false, K::driftPresent, "Something has drifted"},
        {{viewRow("a", V::unverifiable), viewRow("b", V::unverifiable), viewRow("c", V::unverifiable)},
         1,
         true,
         false,
         K::seededNothingChecked,
         "3 decisions, none checked yet"},
        {{viewRow("a", V::holding), viewRow("b", V::timedOut)},
         1,
         true,
         false,
         K::nothingDrifted,
         "Nothing has drifted \u2014 and 1 check could not run"},
        {{viewRow("a", V::holding), viewRow("b", V::unverifiable)},
         1,
         true,
         false,
         K::nothingDrifted,
         "Nothing has drifted"},
    };
    for (const auto& c : cases) {
        const auto state = qevkit::DecisionsFirstRun::resolve(c.rows, c.repos, c.scanned, c.unreadable, std::nullopt);
        EXPECT_EQ(state.kind, c.kind) << c.title;
        EXPECT_EQ(state.title, c.title);
    }
    const auto noRepos = qevkit::DecisionsFirstRun::resolve({}, 0, true, false, std::nullopt);
    EXPECT_EQ(noRepos.primaryTitle, "Add a repo\u2026");
    const auto unreadable = qevkit::DecisionsFirstRun::resolve({}, 0, true, true, std::nullopt);
    EXPECT_TRUE(unreadable.bodyText.ends_with("Try again once the file can be opened."));
}

// The repo is shown by its last path segment. The unverifiable verdict is labelled "not checked",
// and a row without checks says none are attached.
TEST(DecisionsViewsTest, CopyDecisionWritesTheMarkdownLines) {
    DriftRow row = viewRow("op-1", DriftVerdict::unverifiable);
    row.decision.title = "Use SQLite";
    row.decision.repoRoot = "/work/app";
    EXPECT_EQ(qevkit::DriftMarkdown::render(row),
              "### Use SQLite\n\n- Repo: `app`\n- Verdict: **not checked**\n- Evidence: Not evaluated yet.\n"
              "- Check: none attached \u2014 nothing about the code is claimed");
    row.decision.docRef = "docs/0042";
    row.decision.commitSha = std::string(40, 'f');
    row.decision.checks = {{AcceptanceCheck::Kind::symbolPresent, "A", "", true},
                           {AcceptanceCheck::Kind::filePresent, "B", "", true}};
    row.evaluation = {DriftVerdict::drifted, AcceptanceCheck::Kind::symbolPresent, "no match", {}, {}, {}};
    row.driftingForDays = 3;
    row.decision.status = DecisionStatus::superseded("replaced", {});
    // The commit is cut to 12 characters. The evidence is prefixed with the check-kind label, the
    // age comes from driftingForDays, each check gets its own line in order, and a superseded
    // status adds a Closed line with its reason.
    EXPECT_EQ(qevkit::DriftMarkdown::render(row),
              "### Use SQLite\n\n- Repo: `app`\n- Document: docs/0042\n- Commit: `ffffffffffff`\n"
              "- Verdict: **drifted**\n- Evidence: symbol exists: no match\n- Age: drifting for 3 days\n"
              "- Check: the symbol A must appear in the repo\n- Check: the file B must exist in the repo\n"
              "- Closed: replaced");
}

// Provenance joins repo name, document and origin with middle dots. A seed with no checks offers
// to attach one and shows no evidence.
TEST(DecisionsViewsTest, CardsAndMenusFollowStatusOriginAndChecks) {
    DriftRow seeded = viewRow("seed-1", DriftVerdict::unverifiable);
    seeded.decision.origin = qevkit::DecisionOrigin::gitHistory;
    seeded.decision.docRef = "docs/54";
    auto face = qevkit::DecisionCardFace::of(seeded);
    EXPECT_EQ(face.provenance, "app \u00B7 docs/54 \u00B7 from git history");
    EXPECT_EQ(face.action, qevkit::DecisionCardFace::Action::attach);
    EXPECT_FALSE(face.evidence);
    std::vector<std::string> titles;
    for (auto entry : qevkit::decisionMenuEntries(seeded)) titles.push_back(qevkit::decisionMenuTitle(entry, seeded));
    // The seed's menu has eight entries, including dismiss, with an empty title at the fifth.
    EXPECT_EQ(titles, (std::vector<std::string>{"Attach a check\u2026", "Mark superseded\u2026", "Defer\u2026",
                                                "Not a decision \u2014 dismiss", "", "Copy decision", "Copy commit",
                                                "Show repo in the file manager"}));
    DriftRow closed = viewRow("op-1", DriftVerdict::holding, DecisionStatus::superseded("gone", {}));
    closed.decision.checks = {{AcceptanceCheck::Kind::symbolPresent, "A", "", true},
                              {AcceptanceCheck::Kind::symbolPresent, "B", "", true}};
    // A closed row shows its reason and label, and offers reopen. There is one check line per
    // attached check.
    face = qevkit::DecisionCardFace::of(closed);
    EXPECT_EQ(face.closedLine, "superseded \u2014 gone");
    EXPECT_EQ(face.stateLabel, "superseded");
    EXPECT_EQ(face.action, qevkit::DecisionCardFace::Action::reopen);
    EXPECT_EQ(face.checkLines.size(), 2u);
    // With checks already attached, the first entry asks for another one. The closed,
    // hand-recorded row has six entries against the seed's eight.
    EXPECT_EQ(qevkit::decisionMenuTitle(qevkit::decisionMenuEntries(closed)[0], closed), "Add another check\u2026");
    EXPECT_EQ(qevkit::decisionMenuEntries(closed).size(), 6u);
}

TEST(DecisionsViewsTest, AttachPreviewAndRecordFormWordTheirLimits) {
    qevkit::DriftEvaluation failed{DriftVerdict::checkFailed, AcceptanceCheck::Kind::textMatch, "bad", {}, {}, {}};
    // Saving is refused when the preview failed or the subject is blank. With a non-blank subject
    // and no preview yet, it is allowed.
    EXPECT_FALSE(qevkit::AttachCheckCopy::canSave("x", failed));
    EXPECT_FALSE(qevkit::AttachCheckCopy::canSave("  ", std::nullopt));
    EXPECT_TRUE(qevkit::AttachCheckCopy::canSave("x", std::nullopt));
    EXPECT_EQ(qevkit::AttachCheckCopy::previewLine(failed), "cannot save yet \u2014 bad");

    qevkit::DecisionRegistry registry;
    registry.decisions.push_back(decisiontest::decision("op-1", "/work/app"));
    registry.decisions[0].title = "Use SQLite";
    // The same title after normalising, in the same repo despite a trailing slash, blocks the form
    // and names the existing record. "docs/7" also gets a reference message.
    const auto errors = qevkit::RecordFormErrors::of({"use sqlite", "/work/app/", {}, "docs/7"}, registry, "UTC");
    EXPECT_TRUE(errors.blocked);
    EXPECT_EQ(errors.existingRecordId, "op-1");
    EXPECT_TRUE(errors.titleMessage->starts_with("Already on record in app, recorded "));
    EXPECT_TRUE(errors.docRefMessage);
    // A new title with an empty reference is not blocked, so the reference is optional.
    EXPECT_FALSE(qevkit::RecordFormErrors::of({"New", "/work/app", {}, ""}, registry, "UTC").blocked);
}

TEST(DecisionsViewsTest, GroupHeadsSayWhenTheyAreFolded) {
    // The label joins the group name, the count and the folded state with commas. The note gains "
    // Collapsed." when folded.
    EXPECT_EQ(qevkit::DecisionHead::accessibilityLabel(qevkit::DriftGroup::closed, 2, true), "Closed, 2, collapsed");
    EXPECT_TRUE(qevkit::DecisionHead::noteText(qevkit::DriftGroup::closed, true).ends_with(" Collapsed."));
}

}  // namespace
