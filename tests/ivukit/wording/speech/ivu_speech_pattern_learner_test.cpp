/*
 * Exercises the speech pattern learner, the greeting mirror that reads its profile, and the slang
 * library that lists terms per language. folded is the pure step: given a prior IvuSpeechProfile,
 * a turn, a source and a time, it returns nothing for a turn it will not learn from, or an updated
 * profile with casualness, slang, swear and emoji scores, a word mean, opening counts and the
 * time. observe loads the profile from an IvuSpeechPatternStore, folds the turn and saves it back,
 * and refuses to touch a file it cannot read. IvuRegisterMirror adds a greeting only past set
 * limits, and IvuSlangLibrary reads JSON lists from a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/wording/speech/ivu_register_mirror.h"
#include "ivukit/wording/speech/ivu_slang_library.h"
#include "ivukit/wording/speech/ivu_speech_pattern_learner.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using Learner = IvuSpeechPatternLearner;
// A fixed clock, so updatedAt can be compared exactly.
const std::chrono::system_clock::time_point kLearnerNow(std::chrono::seconds(1'800'000'000));

// Stand-in words: "zorbly" counts as slang, "flarn" as an explicit term.
Learner learnerFor(const std::string& path) {
    // The slang list holds a two-word phrase, so slang matching must cover phrases as well as
    // single words.
    return Learner(IvuSpeechPatternStore(path), {"zorbly", "oh snap"}, {"flarn"});
}

// observe writes here and a fresh store reads the same file back.
std::string learnerPath() { return testsupport::TestEnv::current().home + "/ivu/speech-pattern.json"; }

TEST(IvuSpeechPatternLearner, SkipsShortCodeLikeAndWordlessTurns) {
    const Learner learner = learnerFor(learnerPath());
    struct SkipCase {
        const char* turn;
        bool learned;
    };
    // Eight characters is the shortest turn learned: seven letters fail and eight pass. The padded
    // "hello" is nine characters raw but fails, so the length is taken after trimming. A URL, a
    // tab, a code fence, an operator, a file name, brackets and a mostly-digit turn each cause a
    // skip.
    const SkipCase cases[] = {
        {"abcdefg", false},
        {"abcdefgh", true},
        {"  hello \n", false},
        {"see https://example.org now", false},
        {"look\tat this please", false},
        {"```\nsome block\n```", false},
        {"when a && b holds", false},
        {"please open main.py for me", false},
        {"what about (this) and [that]", false},
        {"12345678 90", false},
        {"Could you check this for me", true},
    };
    // A skipped turn is an empty optional, so only has_value is compared.
    for (const SkipCase& c : cases)
        EXPECT_EQ(learner.folded({}, c.turn, Learner::Source::typedToIvu, kLearnerNow).has_value(), c.learned)
            << c.turn;
}

TEST(IvuSpeechPatternLearner, ScoresCasualnessAndCountsHits) {
    const Learner learner = learnerFor(learnerPath());
    struct ScoreCase {
        const char* turn;
        double casual;
        double slang;
        double swears;
        double emoji;
    };
    // Folding into an empty profile stores the turn's own values. Casualness runs from -1 for the
    // formal request to 1 for the slangy one, and the curly apostrophe in "don't" still counts.
    // Slang, swears and emoji read as one for a single hit, including the two-word phrase.
    const ScoreCase cases[] = {
        {"hey can you check this", 0.75, 0, 0, 0},
        {"Could you please fix it.", -1, 0, 0, 0},
        {"yeah don\u2019t worry lol it's zorbly", 1, 1, 0, 0},
        {"Well, oh snap, that went wrong.", 0, 1, 0, 0},
        {"That was flarn annoying.", 0, 0, 1, 0},
        {"Nice work on that \U0001F389", 0.25, 0, 0, 1},
    };
    for (const ScoreCase& c : cases) {
        const auto profile = learner.folded({}, c.turn, Learner::Source::saidToIvu, kLearnerNow);
        ASSERT_TRUE(profile) << c.turn;
        EXPECT_DOUBLE_EQ(profile->casual, c.casual) << c.turn;
        EXPECT_DOUBLE_EQ(profile->slang, c.slang) << c.turn;
        EXPECT_DOUBLE_EQ(profile->swears, c.swears) << c.turn;
        EXPECT_DOUBLE_EQ(profile->emoji, c.emoji) << c.turn;
        EXPECT_EQ(profile->updatedAt, kLearnerNow);
    }
    // Only the first word is recorded as an opening, with a count of one from the empty start.
    EXPECT_EQ(learner.folded({}, "hey can you check this", Learner::Source::typedToIvu, kLearnerNow)->openings,
              (std::map<std::string, int>{{"hey", 1}}));
}

TEST(IvuSpeechPatternLearner, RunningMeansOverAWindowOfForty) {
    const Learner learner = learnerFor(learnerPath());
    // Two samples averaging four words; the seven-word turn becomes the third sample.
    IvuSpeechProfile profile;
    profile.samples = 2;
    profile.words = 4;
    const auto third =
        learner.folded(profile, "one two three four five six seven", Learner::Source::typedToIvu, kLearnerNow);
    // The mean moves by (new minus mean) over the new sample count: 4 + 3/3 = 5.
    EXPECT_DOUBLE_EQ(third->words, 4 + (7 - 4) / 3.0);
    // Past forty samples the divisor stays at forty while samples still counts up to 41, giving 4
    // + 3/40 = 4.075 instead of 4 + 3/41.
    profile.samples = 40;
    const auto fortyFirst =
        learner.folded(profile, "one two three four five six seven", Learner::Source::typedToIvu, kLearnerNow);
    EXPECT_EQ(fortyFirst->samples, 41);
    EXPECT_DOUBLE_EQ(fortyFirst->words, 4 + (7 - 4) / 40.0);
}

TEST(IvuSpeechPatternLearner, ObservesThroughTheStoreAndNeverOverwritesAnUnreadableOne) {
    const Learner learner = learnerFor(learnerPath());
    // observe returns true when the turn is learned and saved.
    EXPECT_TRUE(learner.observe("hey can you check this", Learner::Source::typedToIvu, kLearnerNow));
    EXPECT_TRUE(learner.observe("hey what is new today", Learner::Source::typedToIvu, kLearnerNow));
    EXPECT_EQ(IvuSpeechPatternStore(learnerPath()).load()->samples, 2);
    // A five-letter turn is under the eight-character floor, so observe reports false.
    EXPECT_FALSE(learner.observe("short", Learner::Source::typedToIvu, kLearnerNow));

    // A file that is not a profile makes observe fail rather than start afresh, and its bytes stay
    // exactly as written.
    testsupport::writeFile(learnerPath(), "{not a profile");
    EXPECT_FALSE(learner.observe("hey can you check this", Learner::Source::typedToIvu, kLearnerNow));
    EXPECT_EQ(testsupport::readFile(learnerPath()), "{not a profile");
}

TEST(IvuRegisterMirror, MirrorsTheGreetingOnlyWhenItStaysHonest) {
    // Six samples and casual 0.31 pass both limits. The cases below show the limits: casual must
    // be above 0.3, as exactly 0.3 fails, and five samples are too few.
    IvuSpeechProfile casual;
    casual.samples = 6;
    casual.casual = 0.31;
    casual.openings = {{"hey", 4}, {"hi", 1}};
    IvuSpeechProfile atLine = casual;
    atLine.casual = 0.3;
    IvuSpeechProfile few = casual;
    few.samples = 5;
    const std::string line = "Two projects are waiting on you.";
    struct MirrorCase {
        const char* name;
        std::optional<IvuSpeechProfile> profile;
        bool on;
        qevkit::AppLocale language;
        std::string expected;
    };
    // The greeting is the top opening, "hey" at four over "hi" at one, capitalised and joined by a
    // dash. Switching off, having no profile, or choosing German each leave the line as it is.
    const MirrorCase cases[] = {
        {"casual enough", casual, true, qevkit::AppLocale::en, "Hey \u2014 " + line},
        {"switched off", casual, false, qevkit::AppLocale::en, line},
        {"casual exactly 0.3", atLine, true, qevkit::AppLocale::en, line},
        {"five samples", few, true, qevkit::AppLocale::en, line},
        {"no profile", std::nullopt, true, qevkit::AppLocale::en, line},
        {"German", casual, true, qevkit::AppLocale::de, line},
    };
    for (const MirrorCase& c : cases)
        EXPECT_EQ(IvuRegisterMirror::mirror(line, c.profile, std::nullopt, c.on, c.language), c.expected) << c.name;

    // A mirrored text that no longer holds the original line is not honest.
    EXPECT_FALSE(IvuRegisterMirror::stillHonest(line, "Hey there", std::nullopt));
    const std::string unread = "Harbor was never opened, so it is not measured.";
    // For a never-opened line, a plain greeting prefix passes but a status phrase such as "All
    // clear" does not.
    EXPECT_TRUE(IvuRegisterMirror::stillHonest(unread, "Hey \u2014 " + unread, HonestKind::neverOpened));
    EXPECT_FALSE(IvuRegisterMirror::stillHonest(unread, "All clear \u2014 " + unread, HonestKind::neverOpened));
    // With no kind given, a greeting before a line that already says all clear passes.
    EXPECT_TRUE(IvuRegisterMirror::stillHonest("It is all clear.", "Hey \u2014 It is all clear.", std::nullopt));
}

TEST(IvuSlangLibrary, ReadsTheLanguageFilesOnceAndKeepsThem) {
    const std::string folder = testsupport::TestEnv::current().root + "/share/IvuSlang";
    // Besides good entries, the first file has one without a term and one whose term is a number;
    // both are expected to be skipped, and "Zorbly" is kept lower-cased.
    testsupport::writeFile(folder + "/en-everyday.json",
                           R"({"entries":[{"term":"Zorbly"},{"term":"flarn","explicit":true},{"term":"oh snap"},)"
                           R"({"explicit":true},{"term":7}]})");
    testsupport::writeFile(folder + "/en-more.json", R"({"entries":[{"term":"wibble","explicit":false}]})");
    // A file that does not parse and one whose entries are not objects add nothing, and the other
    // English files still count.
    testsupport::writeFile(folder + "/en-broken.json", "{");
    testsupport::writeFile(folder + "/en-list.json", R"({"entries":["not an object"]})");
    // A de- file belongs to German and must not reach the English terms.
    testsupport::writeFile(folder + "/de-alltag.json", R"({"entries":[{"term":"quatsch"}]})");
    IvuSlangLibrary library(folder);
    const IvuSlangLibrary::Terms english = library.terms(qevkit::AppLocale::en);
    // English joins every en- file; an entry with explicit false stays slang.
    EXPECT_EQ(english.slang, (std::set<std::string>{"zorbly", "oh snap", "wibble"}));
    EXPECT_EQ(english.explicitTerms, std::set<std::string>{"flarn"});
    // A language with no files gives empty terms.
    EXPECT_EQ(library.terms(qevkit::AppLocale::fr), IvuSlangLibrary::Terms{});
    // Once read, the terms survive deletion of the folder, so the library keeps what it first
    // read.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(library.terms(qevkit::AppLocale::en), english);
    // With no folder at all, every language is empty.
    EXPECT_EQ(IvuSlangLibrary(std::nullopt).terms(qevkit::AppLocale::en), IvuSlangLibrary::Terms{});
    // inResources appends the IvuSlang folder to a resources path and passes nullopt through.
    EXPECT_EQ(IvuSlangLibrary::inResources("/usr/share/vantorel"), "/usr/share/vantorel/IvuSlang");
    EXPECT_EQ(IvuSlangLibrary::inResources(std::nullopt), std::nullopt);
}

TEST(IvuSlangLibrary, TheShippedListsReadAndHoldNoExplicitTerm) {
    // The relative fixture path reaches the resources folder that ships with the code.
    const std::string shipped = testsupport::fixturePath("../../resources/IvuSlang");
    ASSERT_TRUE(std::filesystem::is_directory(shipped));
    for (const auto& file : std::filesystem::directory_iterator(shipped)) {
        // Each shipped file must read as a non-empty list with no entry flagged explicit.
        const auto entries = IvuSlangLibrary::read(file.path().string());
        ASSERT_TRUE(entries && !entries->empty()) << file.path();
        for (const IvuSlangEntry& entry : *entries) EXPECT_FALSE(entry.isExplicit) << file.path();
    }
    IvuSlangLibrary library(shipped);
    EXPECT_TRUE(library.terms(qevkit::AppLocale::en).slang.contains("no cap"));
    EXPECT_TRUE(library.terms(qevkit::AppLocale::de).slang.contains("läuft"));
    // Japanese has no slang list, so its set is empty.
    EXPECT_TRUE(library.terms(qevkit::AppLocale::ja).slang.empty());
}

}  // namespace
}  // namespace ivukit
