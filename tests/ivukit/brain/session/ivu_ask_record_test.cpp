/*
 * Checks the plain record lines IvuAskSession::record builds from a fact sheet, how many answer
 * sentences droppedCount withholds, and the drafts and labels the IvuAskContext factories write.
 * The sheet from recordSheet feeds the record and count cases, and each record case pairs a
 * question and optional context with the exact lines expected. The context cases need no sheet,
 * and the last test covers how an IvuTurn joins its text and when it shows a notice.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {
namespace {

// A kind sets hasReviewSetUp and fills stateWord with that kind's word; without one both stay
// unset, as for drift below. Severity and finding count are optional and go to Project::make
// unchanged.
IvuFactSheet::Project recordProject(std::string name, std::optional<HonestKind> kind,
                                    std::optional<std::string> severity = std::nullopt,
                                    std::optional<int> count = std::nullopt) {
    IvuFactSheet::Project p{.name = std::move(name), .watched = true, .hasReviewSetUp = kind.has_value()};
    if (kind) p.stateWord = qevkit::word(*kind);
    p.kind = kind;
    p.maxSeverity = std::move(severity);
    p.findingCount = count;
    return IvuFactSheet::Project::make(std::move(p));
}

// Five projects: one of each state, and one without a state word.
IvuFactSheet recordSheet() {
    IvuFactSheet sheet;
    sheet.projects = {recordProject("harbor", HonestKind::completeWithFindings, "HIGH", 1),
                      recordProject("lumen", HonestKind::completeClean, std::nullopt, 0),
                      recordProject("core", HonestKind::partiallyReviewed, "MED", 4),
                      recordProject("quay", HonestKind::neverOpened), recordProject("drift", std::nullopt, "LOW")};
    return sheet;
}

TEST(IvuAskRecord, LinesForTheProjectsInQuestion) {
    const std::string dot = " \u00B7 ";
    const std::string harbor = "harbor: " + qevkit::word(HonestKind::completeWithFindings) + dot +
                               "highest severity HIGH" + dot + "1 finding in the newest review";
    // lumen has no severity, so no severity field appears, but its zero count still shows.
    const std::string lumen =
        "lumen: " + qevkit::word(HonestKind::completeClean) + dot + "0 findings in the newest review";
    // core is only partly reviewed, so its count of 4 is not shown and the line says the unread
    // part is not measured.
    const std::string core = "core: " + qevkit::word(HonestKind::partiallyReviewed) + dot + "highest severity MED" +
                             dot + "findings in the unread part: not measured";
    const std::string quay = "quay: " + qevkit::word(HonestKind::neverOpened);
    // drift has no kind, so "not measured" takes the place of the state word.
    const std::string drift = "drift: not measured" + dot + "highest severity LOW";
    const IvuAskContext onCore{IvuAskContext::Project{"core"}, "", ""};
    const IvuAskContext onDrift{IvuAskContext::Finding{"drift", "LOW", "Stale cache"}, "", ""};
    const IvuAskContext onFleet{IvuAskContext::Fleet{}, "", ""};
    struct RecordCase {
        const char* question;
        std::optional<IvuAskContext> context;
        std::vector<std::string> expected;
    };
    // With no context and no name, the record holds harbor, lumen and core, but not quay or drift.
    // Names match whatever their case, but only as whole words, so "harborside" and "lumens" fall
    // back to that default set. Named projects override the context. A question that names nothing
    // follows the context: the project, the finding's project, or the fleet default.
    const RecordCase cases[] = {
        {"how are things", std::nullopt, {harbor, lumen, core}},
        {"what about HARBOR?", std::nullopt, {harbor}},
        {"harborside and lumens", std::nullopt, {harbor, lumen, core}},
        {"quay and drift please", onCore, {quay, drift}},
        {"tell me more", onCore, {core}},
        {"tell me more", onDrift, {drift}},
        {"tell me more", onFleet, {harbor, lumen, core}},
    };
    // Each case gets a fresh sheet, and a failure prints its question.
    for (const RecordCase& c : cases)
        EXPECT_EQ(IvuAskSession::record(recordSheet(), c.question, c.context), c.expected) << c.question;
    // An empty sheet gives one not-measured line, not an empty record.
    EXPECT_EQ(IvuAskSession::record(IvuFactSheet{}, "how are things", std::nullopt),
              std::vector<std::string>{"No project on this computer was read \u2014 not measured."});
}

TEST(IvuAskRecord, DroppedCountOverTheRawAnswer) {
    const IvuFactSheet sheet = recordSheet();
    const IvuPersona persona = IvuPersona::withId("ivu");
    struct CountCase {
        const char* raw;
        int dropped;
    };
    // Blank and whitespace-only answers drop nothing, and one of the three sentences is counted as
    // dropped, so the count is per sentence.
    const CountCase cases[] = {
        {"", 0},
        {"   \n", 0},
        {"harbor raised a HIGH finding", 0},
        {"harbor raised a HIGH finding. GPT agrees. lumen is clean.", 1},
        {"GPT agrees", 1},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(IvuAskSession::droppedCount(c.raw, sheet, persona, AppLocale::en), c.dropped) << c.raw;
    IvuTurn turn;
    EXPECT_EQ(turn.notice(), std::nullopt);
}

TEST(IvuAskContextWords, DraftsAndLabelsForEachSubject) {
    const IvuAskContext fleet = IvuAskContext::fleet();
    EXPECT_EQ(fleet.subject, IvuAskContext::Subject{IvuAskContext::Fleet{}});
    EXPECT_EQ(fleet.draft, "What should I look at first?");
    EXPECT_EQ(fleet.label, "About every project on this computer");

    // An empty state word still asks about the state; none asks plainly.
    EXPECT_EQ(IvuAskContext::project("atlas", std::string()).draft,
              "Why does atlas read \u201c\u201d, and what should I do about it?");
    EXPECT_EQ(IvuAskContext::project("atlas", std::nullopt).draft, "What is going on with atlas?");
    EXPECT_EQ(IvuAskContext::project("atlas", std::nullopt).label, "About atlas");
    // An empty state word and none make different contexts.
    EXPECT_NE(IvuAskContext::project("atlas", std::nullopt), IvuAskContext::project("atlas", std::string()));
}

TEST(IvuAskContextWords, AFindingTitleIsCutToNinetyCharactersInTheDraftOnly) {
    // "é" as e and a combining accent: two code points, one character.
    const std::string accented = "e\u0301";
    struct Case {
        std::string title;
        std::string inDraft;
    };
    // Ninety accented pairs are 180 code points but ninety characters, so they fit. One more
    // character cuts the draft to 89 characters plus an ellipsis, and plain ASCII is cut the same
    // way.
    std::string ninety;
    for (int i = 0; i < 90; ++i) ninety += accented;
    std::string eightyNine;
    for (int i = 0; i < 89; ++i) eightyNine += accented;
    const std::vector<Case> cases{
        {ninety, ninety},
        {ninety + "x", eightyNine + "\u2026"},
        {std::string(91, 'a'), std::string(89, 'a') + "\u2026"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const IvuAskContext made = IvuAskContext::finding("atlas", "HIGH", c.title);
        // The subject keeps the whole title and the label leaves it out.
        EXPECT_EQ(made.subject, (IvuAskContext::Subject{IvuAskContext::Finding{"atlas", "HIGH", c.title}}));
        EXPECT_EQ(made.draft, "Explain the HIGH finding on atlas simply: " + c.inDraft);
        EXPECT_EQ(made.label, "About a HIGH finding on atlas");
    }
}

TEST(IvuAskContextWords, ATurnsTextJoinsItsLinesWithSpaces) {
    IvuTurn turn;
    EXPECT_EQ(turn.text(), "");
    turn.lines = {"a", "b"};
    EXPECT_EQ(turn.text(), "a b");
    // There is no notice while droppedCount is zero; setting it to 3 brings one.
    EXPECT_FALSE(turn.notice());
    turn.droppedCount = 3;
    EXPECT_TRUE(turn.notice());
}

}  // namespace
}  // namespace ivukit
