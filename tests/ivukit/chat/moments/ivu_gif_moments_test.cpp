/*
 * Exercises the GIF moments layer. IvuGifMoments::plan walks a conversation's answers with the
 * fleet's review state, a GIF library and a day calendar. It returns a map from each answer key to
 * the moment (kind, variant, optional GIF) shown under that answer. IvuGifCatalog and
 * IvuGifLibrary decide which image files exist and may play, and IvuGifCue maps free text to a tag
 * through folding, word matching and hashing. The helpers below build question and answer pairs on
 * a fixed UTC day and turn a plan back into answer positions, so the table can state where moments
 * land.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/chat/moments/ivu_gif_cue.h"
#include "ivukit/chat/moments/ivu_gif_library.h"
#include "ivukit/chat/moments/ivu_gif_moments.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using MomentsClock = std::chrono::system_clock;
using Fleet = qevkit::HonestState::Kind;

// The calendar is in UTC so that the hours added to momentsDay fall on predictable days.
const IvuDayCalendar momentsUtc{"UTC", "en"};
const MomentsClock::time_point momentsDay = MomentsClock::time_point(std::chrono::seconds(1773100800));  // 00:00 UTC

// Answers in order; each a line and an hour of the day (25 and up: the next day).
std::vector<IvuTurn> momentsAnswers(const std::vector<std::pair<std::string, int>>& answers) {
    // Ids alternate, so each answer gets an odd id and a key built from it (K1, K3, ...) that plan
    // results are looked up by. An empty line leaves the answer with no lines at all.
    std::vector<IvuTurn> turns;
    int id = 0;
    for (const auto& [line, hour] : answers) {
        IvuTurn question;
        question.id = id++;
        question.role = IvuTurn::Role::you;
        question.lines = {"?"};
        question.at = momentsDay + std::chrono::hours(hour);
        turns.push_back(question);
        IvuTurn answer;
        answer.id = id++;
        answer.role = IvuTurn::Role::ivu;
        if (!line.empty()) answer.lines = {line};
        answer.key = "K" + std::to_string(answer.id);
        // The answer shares its question's time, so both fall on the same calendar day.
        answer.at = question.at;
        turns.push_back(answer);
    }
    return turns;
}

std::vector<int> momentsAt(const std::vector<IvuTurn>& turns, const std::map<std::string, IvuMoment>& moments,
                           std::vector<IvuMomentKind>* kinds = nullptr) {
    std::vector<int> at;
    // Counts only ivu turns, so positions are answer indexes (0 for the first answer), not turn
    // indexes; kinds, when asked for, come in the same order.
    int answer = -1;
    for (const auto& turn : turns) {
        if (turn.role != IvuTurn::Role::ivu) continue;
        ++answer;
        if (const auto found = moments.find(turn.key); found != moments.end()) {
            at.push_back(answer);
            if (kinds) kinds->push_back(found->second.kind);
        }
    }
    return at;
}

// A fleet that is absent, never opened or only partly reviewed gets no moments at all, whatever
// the answers say.
TEST(IvuGifMomentsTest, PlanTable) {
    struct Case {
        const char* name;
        std::optional<Fleet> fleet;
        std::vector<std::pair<std::string, int>> answers;
        std::vector<int> expected;
        std::vector<IvuMomentKind> kinds;
    };
    // plain names no severity word, so it can take a clean-sweep or hello moment.
    const std::string plain = "All quiet.";
    const auto sweep = IvuMomentKind::cleanSweep;
    const auto nod = IvuMomentKind::nod;
    const auto hello = IvuMomentKind::hello;
    // On a clean fleet, sweeps land at answers 0, 4 and 9. Empty answers count toward the spacing
    // but never get a moment, which is why answer 2 gets nothing and 9 follows the empty 8. An
    // answer naming HIGH gets no moment even though it also names LOW, and the sweep at 4 still
    // comes. Lower-case severity words are ignored. With findings, the first answer of each day
    // says hello: answer 0, then answer 4 at hour 26 on the next day. When that first answer names
    // LOW, it gets a nod instead and the day has no hello.
    const std::vector<Case> cases = {
        {"no fleet", std::nullopt, {{plain, 1}}, {}, {}},
        {"never opened", Fleet::neverOpened, {{plain, 1}}, {}, {}},
        {"partial", Fleet::partiallyReviewed, {{plain, 1}}, {}, {}},
        {"clean cadence at 0 2 4 9",
         Fleet::completeClean,
         {{plain, 1}, {"", 1}, {plain, 1}, {"", 1}, {plain, 1}, {"", 1}, {"", 1}, {"", 1}, {"", 1}, {plain, 1}},
         {0, 4, 9},
         {sweep, sweep, sweep}},
        {"HIGH blocks without moving cadence",
         Fleet::completeClean,
         {{plain, 1}, {"x", 1}, {"y", 1}, {"LOW and HIGH", 1}, {plain, 1}},
         {0, 4},
         {sweep, sweep}},
        {"lower-case words do not count", Fleet::completeClean, {{"high risk", 1}}, {0}, {sweep}},
        {"findings: first of the day hellos",
         Fleet::completeWithFindings,
         {{plain, 1}, {plain, 2}, {"a", 3}, {"b", 4}, {plain, 26}},
         {0, 4},
         {hello, hello}},
        {"first of day names LOW: nod, no hello that day",
         Fleet::completeWithFindings,
         {{"LOW only", 1}, {"a", 2}, {"b", 3}, {"c", 4}, {plain, 5}},
         {0},
         {nod}},
    };
    for (const auto& c : cases) {
        const auto turns = momentsAnswers(c.answers);
        std::vector<IvuMomentKind> kinds;
        // Each plan uses the owned library and the UTC calendar; the map is turned back into
        // answer positions and kinds for comparison.
        EXPECT_EQ(momentsAt(turns, IvuGifMoments::plan(turns, c.fleet, IvuGifLibrary::owned(), momentsUtc), &kinds),
                  c.expected)
            << c.name;
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

TEST(IvuGifMomentsTest, RejectedAnswersCountAndMarkTheirDay) {
    auto turns = momentsAnswers({{"x", 1}, {"All quiet.", 2}});
    // turns[1] is the first answer; left unfinished, it gets no moment of its own.
    turns[1].finished = false;
    // An empty library is passed, and moments are still planned without an image, so an empty
    // result here comes from the rules, not from missing GIFs.
    const auto plan = IvuGifMoments::plan(turns, Fleet::completeWithFindings, {}, momentsUtc);
    EXPECT_TRUE(plan.empty());  // the unfinished first answer took the day's hello
    // A single plain answer on a clean fleet would get a sweep; a drop, an unavailable model or
    // empty lines each take it away.
    for (auto change : std::vector<std::function<void(IvuTurn&)>>{
             [](IvuTurn& t) { t.droppedCount = 1; },
             [](IvuTurn& t) { t.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable); },
             [](IvuTurn& t) { t.lines.clear(); }}) {
        auto one = momentsAnswers({{"All quiet.", 1}});
        change(one[1]);
        EXPECT_TRUE(IvuGifMoments::plan(one, Fleet::completeClean, {}, momentsUtc).empty());
    }
}

TEST(IvuGifMomentsTest, SameKeySameMomentAndImagesAlternate) {
    // LOW answers at positions 0, 4 and 8 each get a nod on a clean fleet.
    const auto turns = momentsAnswers(
        {{"LOW", 1}, {"a", 1}, {"b", 1}, {"c", 1}, {"LOW", 1}, {"a", 1}, {"b", 1}, {"c", 1}, {"LOW", 1}});
    const auto first = IvuGifMoments::plan(turns, Fleet::completeClean, IvuGifLibrary::owned(), momentsUtc);
    // Planning twice gives equal maps, so nothing random enters and a rerender keeps each answer's
    // moment.
    EXPECT_EQ(first, IvuGifMoments::plan(turns, Fleet::completeClean, IvuGifLibrary::owned(), momentsUtc));
    for (const auto& [key, moment] : first) {
        // The variant comes from the key's fnv1a hash, taken modulo 1000003 and then modulo 3, so
        // it is 0, 1 or 2 and depends only on the key.
        EXPECT_EQ(moment.variant, static_cast<int>((IvuGifMoments::fnv1a(key) % 1000003U) % 3U));
        EXPECT_FALSE(moment.line().empty());
        ASSERT_TRUE(moment.gif);
        EXPECT_TRUE(moment.gif->suits(IvuMomentKind::nod));
    }
    // Two playable nod images alternate; one is chosen every time; none leaves the moment without one.
    std::vector<IvuGifEntry> two;
    // Keeps the first two nod-suitable entries in library order.
    for (const auto& e : IvuGifLibrary::owned())
        if (e.suits(IvuMomentKind::nod) && two.size() < 2) two.push_back(e);
    const auto alternating = IvuGifMoments::plan(turns, Fleet::completeClean, two, momentsUtc);
    ASSERT_EQ(alternating.size(), 3U);
    std::vector<std::string> media;
    // Media ids are gathered in turn order so that neighbouring moments can be compared.
    for (const auto& turn : turns)
        if (auto found = alternating.find(turn.key); found != alternating.end())
            media.push_back(found->second.gif->mediaId);
    EXPECT_NE(media[0], media[1]);
    EXPECT_NE(media[1], media[2]);
    // With one entry every nod uses it; with an empty library the moments remain but carry no GIF.
    const std::vector<IvuGifEntry> one(two.begin(), two.begin() + 1);
    for (const auto& [key, moment] : IvuGifMoments::plan(turns, Fleet::completeClean, one, momentsUtc))
        EXPECT_EQ(moment.gif->mediaId, one[0].mediaId);
    for (const auto& [key, moment] : IvuGifMoments::plan(turns, Fleet::completeClean, {}, momentsUtc))
        EXPECT_FALSE(moment.gif);
}

TEST(IvuGifMomentsTest, OnlyClearedFilesPresentPlay) {
    // The catalog size and the media id lengths are pinned, so adding an outside entry or changing
    // the id form must update this test.
    EXPECT_EQ(IvuGifCatalog::outside().size(), 28U);
    for (const auto& entry : IvuGifCatalog::outside()) {
        EXPECT_FALSE(entry.isCleared());
        EXPECT_GE(entry.mediaId.size(), 13U);
        EXPECT_LE(entry.mediaId.size(), 18U);
    }
    // Without a folder nothing plays, and an empty folder plays nothing either.
    EXPECT_TRUE(IvuGifCatalog::playableIn(std::nullopt).empty());
    const std::filesystem::path folder = testsupport::TestEnv::current().root + "/ivu-gifs";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(IvuGifCatalog::playableIn(folder).empty());
    // Each file starts with a GIF header. Of the three, only oxAgreeCometCheck.gif comes back,
    // under its id without the extension; the other two names are not picked up.
    for (const auto* name : {"oxAgreeCometCheck.gif", "PlaceholderGif01.gif", "oxCalmOrblingFloat.still.gif"})
        testsupport::writeFile((folder / name).string(), "GIF89a");
    const auto playable = IvuGifCatalog::playableIn(folder);
    ASSERT_EQ(playable.size(), 1U);
    EXPECT_EQ(playable[0].mediaId, "oxAgreeCometCheck");
    // Tags are looked up by media id, and unknown ids give none. Kind names parse
    // case-sensitively, so Nod is rejected.
    EXPECT_EQ(IvuGifLibrary::tags("oxAgreeOrblingWink"), (std::vector<std::string>{"agree", "laugh"}));
    EXPECT_TRUE(IvuGifLibrary::tags("nothing").empty());
    EXPECT_EQ(ivuMomentKindFromRaw("nod"), IvuMomentKind::nod);
    EXPECT_FALSE(ivuMomentKindFromRaw("Nod"));
}

TEST(IvuGifCueTest, MatchingAndFolding) {
    // The cue index holds 93 entries. tag matches folded text by whole words, so "Well-Done!"
    // reaches encourage. Empty text, punctuation with an emoji, and sou give no tag.
    EXPECT_EQ(IvuGifCue::index().size(), 93U);
    const std::vector<std::pair<std::string, std::optional<std::string>>> tags = {
        {"yay", "celebrate"},    {"proud of you", "encourage"},    {"calm", "calm"},     {"", std::nullopt},
        {"!!! 🎉", std::nullopt}, {"Well-Done!", "encourage"},      {"joy", "celebrate"}, {"sou", std::nullopt},
        {"happy", "celebrate"},  {"we did it, team", "celebrate"},
    };
    for (const auto& [text, expected] : tags) EXPECT_EQ(IvuGifCue::tag(text), expected) << text;

    // fold trims, lower-cases and strips accents. It turns underscores, dashes and double hyphens
    // into single spaces and straightens curly, back and acute quote marks into an apostrophe.
    const std::vector<std::pair<std::string, std::string>> folds = {{"  Café_Crème  ", "cafe creme"},
                                                                    {"don\u2019t `x´", "don't 'x'"},
                                                                    {"a\u2014b--c", "a b c"},
                                                                    {"ÅNGSTRÖM", "angstrom"}};
    for (const auto& [text, expected] : folds) EXPECT_EQ(IvuGifCue::fold(text), expected) << text;

    // wordIn needs a whole word unless the pattern ends in *, which makes it a prefix. An empty
    // pattern matches nothing, and CJK patterns match anywhere in text where no spaces separate
    // words.
    EXPECT_TRUE(IvuGifCue::wordIn("party", "a party now"));
    EXPECT_FALSE(IvuGifCue::wordIn("party", "partying"));
    EXPECT_TRUE(IvuGifCue::wordIn("party*", "partying"));
    EXPECT_FALSE(IvuGifCue::wordIn("", "x"));
    EXPECT_TRUE(IvuGifCue::wordIn("祝贺", "我们祝贺你"));
    EXPECT_TRUE(IvuGifCue::isCJK("こんにちは"));
    EXPECT_FALSE(IvuGifCue::isCJK("hello"));
    // The hash is pinned on empty text and on "a", and it agrees with fnv1a for text such as ab.
    EXPECT_EQ(IvuGifCue::hash(""), 2166136261U);
    EXPECT_EQ(IvuGifCue::hash("a"), 0xE40C292CU);
    // Above U+FFFF: two code units for one hash, one scalar for the other.
    EXPECT_NE(IvuGifCue::hash("\U0001F600"), IvuGifMoments::fnv1a("\U0001F600"));
    EXPECT_EQ(IvuGifCue::hash("ab"), IvuGifMoments::fnv1a("ab"));
}

}  // namespace
}  // namespace ivukit
