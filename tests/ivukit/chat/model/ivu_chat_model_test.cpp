/*
 * Checks the pure chat-model helpers. IvuTurnFace turns a turn into a question, a notice or an
 * answer face. IvuRichLine pulls severity words and file places out of answer text. IvuReveal
 * times how line text shows up and slices it, and IvuChatMotion decides whether the view ticks.
 * Each test builds plain values and compares the results, so no clock or UI is involved. Places
 * are matched against a where-template with {{file}} and {{line}} placeholders, either the fixed
 * one below or the live one from IvuRichLine::whereTemplate.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/model/ivu_chat_motion.h"
#include "ivukit/chat/model/ivu_reveal.h"
#include "ivukit/chat/model/ivu_rich_line.h"
#include "ivukit/chat/model/ivu_turn_face.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

// Sets only the role, lines and finished flag, leaving every other field at its default, so tests
// add unavailability, drops or records by hand.
IvuTurn chatModelTurn(IvuTurn::Role role, std::vector<std::string> lines, bool finished = true) {
    IvuTurn turn;
    turn.role = role;
    turn.lines = std::move(lines);
    turn.finished = finished;
    return turn;
}

// A where-template in the same shape as the sentences in the places table; {{file}} and {{line}}
// mark where the file name and the line number sit.
constexpr std::string_view chatModelWhere = "It is in {{file}}, at line {{line}}.";

TEST(IvuTurnFaceTest, QuestionsNoticesAndAnswers) {
    // A you turn joins its lines with one space, so {"What's", "new?"} becomes "What's new?".
    EXPECT_EQ(IvuTurnFace::of(chatModelTurn(IvuTurn::Role::you, {"What's", "new?"})).face,
              (decltype(IvuTurnFace::face){IvuTurnFace::You{"What's new?"}}));

    auto unavailable = chatModelTurn(IvuTurn::Role::ivu, {"The model", "is away."});
    // An unavailable ivu turn with nothing dropped and no record shows as a notice, with its lines
    // joined the same way.
    unavailable.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable);
    EXPECT_EQ(IvuTurnFace::of(unavailable).face,
              (decltype(IvuTurnFace::face){IvuTurnFace::Notice{"The model is away."}}));

    // Once answers were dropped and a record exists, the same unavailable turn becomes an answer
    // carrying a refusal with that record and the localized dropped notice.
    unavailable.droppedCount = 2;
    unavailable.record = {"harbor: complete and clean"};
    const auto refused = IvuTurnFace::of(unavailable);
    ASSERT_NE(refused.answer(), nullptr);
    ASSERT_TRUE(refused.answer()->refusal);
    EXPECT_EQ(refused.answer()->refusal->record, unavailable.record);
    EXPECT_EQ(refused.answer()->refusal->notice, qevkit::L10n::shared().t("qev.ivu.ask.droppedNotice"));
}

TEST(IvuTurnFaceTest, SeverityAndPlacesOnlyOnceFinished) {
    // An unfinished answer is in flight, and severity and places are read only once it finishes,
    // so both stay empty here even though the text names HIGH and a place.
    auto turn = chatModelTurn(IvuTurn::Role::ivu, {"HIGH in src/main.py:12"}, false);
    const auto flying = IvuTurnFace::of(turn);
    ASSERT_NE(flying.answer(), nullptr);
    EXPECT_TRUE(flying.answer()->inFlight);
    EXPECT_FALSE(flying.answer()->severity);
    EXPECT_TRUE(flying.answer()->places.empty());
    EXPECT_FALSE(flying.answer()->refusal);

    turn.finished = true;
    const auto done = IvuTurnFace::of(turn);
    EXPECT_FALSE(done.answer()->inFlight);
    EXPECT_EQ(done.answer()->severity, "HIGH");
    EXPECT_EQ(done.answer()->places, (std::vector<IvuPlaceRef>{{"main.py", 12}}));
}

TEST(IvuRichLineTest, SeverityWords) {
    // Only upper-case whole words count, and the most serious one wins: LOW then MEDIUM gives
    // MEDIUM, and CRITICAL and HIGH gives CRITICAL. MED is a word of its own, HIGHLY is not HIGH,
    // and surrounding parentheses still match.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"high", std::nullopt},
        {"Highly risky", std::nullopt},
        {"LOW then MEDIUM", "MEDIUM"},
        {"MED-risk", "MED"},
        {"CRITICAL and HIGH", "CRITICAL"},
        {"HIGHLY", std::nullopt},
        {"(LOW)", "LOW"},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IvuRichLine::severity(text), expected) << text;
}

TEST(IvuRichLineTest, PlacesTable) {
    using Places = std::vector<IvuPlaceRef>;
    // The table pins these rules. Duplicates collapse, so app/core/main.py:42 and main.py:42 give
    // one place. A seven-digit line, a slash after the number, a stem like build.2, absolute or
    // home paths and names with two dots are rejected. A leading dot folder is dropped, and only
    // the first number of foo.c:12:3 counts. A sentence matching the template yields a place that
    // a later colon form does not repeat. A non-ASCII-digit character after the colon keeps the
    // file but gives no line.
    const std::vector<std::pair<std::string, Places>> cases = {
        {"See app/core/main.py:42 and main.py:42", {{"main.py", 42}}},
        {"a.py:1234567", {}},
        {"x.py:12/3", {}},
        {"build.2:3", {}},
        {"/Users/me/app.py:5", {}},
        {"~/app.py:5", {}},
        {"(app.py:5)", {{"app.py", 5}}},
        {"file.tar.gz:10", {}},
        {"main.test.py:3", {}},
        {".hidden/x.py:3", {{"x.py", 3}}},
        {"foo.c:12:3", {{"foo.c", 12}}},
        {"It is in tools/run.sh, at line 7.", {{"run.sh", 7}}},
        {"It is in tools/run.sh, at line 7. Also run.sh:7 and b.rs:2", {{"run.sh", 7}, {"b.rs", 2}}},
        {"a.py:\u0663", {{"a.py", std::nullopt}}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IvuRichLine::places(text, chatModelWhere), expected) << text;
}

TEST(IvuRichLineTest, TemplateWithoutLineStillFindsColonPlaces) {
    // A template without {{line}} yields no sentence places, so only the colon form x.py:3 is
    // found. A broken template with an unmatched parenthesis is ignored rather than failing, and
    // colon places still come through.
    EXPECT_EQ(IvuRichLine::places("In run.sh at 7; x.py:3", "In {{file}} at 7"),
              (std::vector<IvuPlaceRef>{{"x.py", 3}}));
    EXPECT_EQ(IvuRichLine::places("x.py:3", "broken ( {{file}} {{line}}"), (std::vector<IvuPlaceRef>{{"x.py", 3}}));
}

TEST(IvuRichLineTest, ActiveWhereTemplateKeepsPlaceholders) {
    // The live template comes from localization and must keep both placeholders; as the test above
    // shows, a template without {{line}} finds no sentence-form places.
    const auto where = IvuRichLine::whereTemplate();
    EXPECT_NE(where.find("{{file}}"), std::string::npos);
    EXPECT_NE(where.find("{{line}}"), std::string::npos);
    // label() prints file:line, or the file alone when no line is known.
    EXPECT_EQ(IvuPlaceRef({"main.py", 42}).label(), "main.py:42");
    EXPECT_EQ(IvuPlaceRef({"main.py", std::nullopt}).label(), "main.py");
}

TEST(IvuRevealTest, TimingAndVisibleCounts) {
    struct Case {
        std::size_t length;
        double seconds;
        int steps;
    };
    // Each case gives a text length, the reveal seconds and the step count. Short texts get a 0.24
    // second floor with 6 steps. 27 characters give 0.243, which fits 0.009 seconds a character,
    // and time is capped at 0.9. Steps keep growing past the cap: 100 characters give 17 and 300
    // give 48.
    for (const auto& c :
         std::vector<Case>{{0, 0.24, 6}, {10, 0.24, 6}, {27, 0.243, 6}, {100, 0.9, 17}, {300, 0.9, 48}}) {
        const auto t = IvuReveal::timing(std::string(c.length, 'a'));
        EXPECT_DOUBLE_EQ(t.seconds, c.seconds) << c.length;
        EXPECT_EQ(t.steps, c.steps) << c.length;
    }
    const std::string ten = "abcdefghij";
    // Ten characters reveal over 0.24 seconds, so by 0.1 seconds only 3 are visible, at 0 none,
    // and at 0.24 all ten.
    EXPECT_EQ(IvuReveal::visibleCount(ten, 0.1), 3);
    EXPECT_EQ(IvuReveal::visibleCount(ten, 0), 0);
    EXPECT_EQ(IvuReveal::visibleCount(ten, 0.24), 10);
    EXPECT_EQ(IvuReveal::shown(ten, 0.1), "abc");
    // A flag of two code points is one character and never cut in half.
    EXPECT_EQ(IvuReveal::characterCount("\U0001F1E9\U0001F1EAab"), 3U);
}

TEST(IvuRevealTest, Display) {
    const std::vector<std::string> lines = {"One.", "Two.", "Three."};
    // Fully shown lines are joined with spaces. A count past the end is clamped to all lines and a
    // negative one to none. A current line already counted adds nothing, while one past the shown
    // lines adds its revealed prefix ("Tw" of "Two." at 0.12 seconds). The Display flag is set
    // while a line is partly shown or the last argument is false.
    EXPECT_EQ(IvuReveal::display(lines, 5, std::nullopt, true), (IvuReveal::Display{"One. Two. Three.", false}));
    EXPECT_EQ(IvuReveal::display(lines, 2, IvuReveal::Current{1, 0.1}, true), (IvuReveal::Display{"One. Two.", false}));
    EXPECT_EQ(IvuReveal::display(lines, 1, IvuReveal::Current{1, 0.12}, true), (IvuReveal::Display{"One. Tw", true}));
    EXPECT_EQ(IvuReveal::display(lines, 1, std::nullopt, false), (IvuReveal::Display{"One.", true}));
    EXPECT_EQ(IvuReveal::display(lines, -3, std::nullopt, true), (IvuReveal::Display{"", false}));
}

TEST(IvuChatMotionTest, TicksOnlyWhileSomethingMovesAndMotionIsAllowed) {
    using A = IvuChatMotion::Activity;
    // Any one of the three activity flags makes the view tick unless the second argument is true;
    // with no activity it never ticks.
    for (const A a : {A{true, false, false}, A{false, true, false}, A{false, false, true}}) {
        EXPECT_TRUE(IvuChatMotion::ticks(a, false));
        EXPECT_FALSE(IvuChatMotion::ticks(a, true));
    }
    EXPECT_FALSE(IvuChatMotion::ticks(A{}, false));
}

}  // namespace
}  // namespace ivukit
