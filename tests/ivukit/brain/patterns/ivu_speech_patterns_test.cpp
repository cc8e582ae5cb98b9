/*
 * Tests the speech-pattern hooks. It checks whether a user's message is learned into a stored
 * profile, how a reply line gets a learned opening and an optional explicit word, how a reply's
 * severity is judged, and what the progress line says. PatternsRig wires the hooks to a folder
 * under the test home, an English L10n, and an explicit voice whose corpus starts empty and counts
 * each request for words. Settings are saved through the hooks, and each test changes behaviour by
 * rewriting them between calls, since the hooks read them at every turn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/brain/patterns/ivu_speech_patterns.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

// Both the profile store and the settings live here; ProgressLine points its own store at the same
// speech-pattern.json.
std::string patternsFolder() { return testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu"; }

// Casual at 0.8 with "hey" as the only opening, counted once per sample. Six samples are enough to
// voice a line, while five are not, as ProgressLine shows.
IvuSpeechProfile patternsCasualProfile(int samples) {
    IvuSpeechProfile profile;
    profile.samples = samples;
    profile.casual = 0.8;
    profile.openings = {{"hey", samples}};
    return profile;
}

// The hooks over a temp folder, with a corpus of stand-in words.
struct PatternsRig {
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    IvuExplicitCorpus corpus;
    // Counts how often the voice asked for words, which lets a test tell whether an
    // explicit-language turn reached for the corpus.
    int askedForCorpus = 0;
    IvuSpeechPatterns::Hooks hooks{patternsFolder()};

    PatternsRig() {
        hooks.l10n = &l10n;
        // The callback runs when the voice wants words it does not have; adoptWords is what later
        // supplies them.
        hooks.voice = std::make_shared<IvuExplicitVoice>(corpus, [this] { ++askedForCorpus; });
        hooks.slang = std::make_shared<IvuSlangLibrary>(std::nullopt);
    }
    void settings(std::optional<bool> learn, std::optional<bool> explicitLanguage) {
        IvuSettings s;
        s.learnSpeech = learn;
        s.explicitLanguage = explicitLanguage;
        // A save failure would leave every later expectation reading stale settings, so it stops
        // the test.
        ASSERT_EQ(hooks.settings.save(s), std::nullopt);
    }
    void adoptWords() {
        IvuExplicitCorpusPayload payload;
        // One English entry whose second field is "flarn", so a flavoured line starts "Flarn —".
        payload.files["en"] = {{"", "flarn", "", ""}};
        corpus.adopt(payload);
    }
};

TEST(IvuSpeechPatterns, LearningFollowsTheSettingsAtEachTurn) {
    PatternsRig rig;
    // With learning off, learn writes no file, and even a saved six-sample profile leaves the line
    // as it was.
    rig.settings(false, std::nullopt);
    rig.hooks.learn("hey can you check this", IvuSpeechPatternLearner::Source::typedToIvu);
    EXPECT_FALSE(std::filesystem::exists(rig.hooks.store.path()));
    ASSERT_TRUE(rig.hooks.store.save(patternsCasualProfile(6)));
    const std::string line = "Two projects are waiting on you.";
    EXPECT_EQ(rig.hooks.voiced(line, {line}, "3"), line);

    // Unset counts as on: one more sample takes the count from 6 to 7, and the "hey" opening is
    // put before the line with an em dash.
    rig.settings(std::nullopt, std::nullopt);
    rig.hooks.learn("hey can you check this", IvuSpeechPatternLearner::Source::saidToIvu);
    EXPECT_EQ(rig.hooks.store.load()->samples, 7);
    EXPECT_EQ(rig.hooks.voiced(line, {line}, "3"), "Hey \u2014 " + line);
    // Explicit language was never chosen, so the voice never asked for words.
    EXPECT_EQ(rig.askedForCorpus, 0);
}

TEST(IvuSpeechPatterns, TheExplicitWordOnlyWhenChosenAndCalm) {
    PatternsRig rig;
    rig.settings(std::nullopt, true);
    const std::string line = "Two projects are waiting on you.";
    // Chosen, no words yet: unchanged, and the words are asked for.
    EXPECT_EQ(rig.hooks.voiced(line, {line}, "3"), line);
    // Choosing explicit language with an empty corpus asks for words once and leaves the line
    // unchanged.
    EXPECT_EQ(rig.askedForCorpus, 1);
    rig.adoptWords();
    struct VoiceCase {
        const char* name;
        std::vector<std::string> all;
        bool flavoured;
    };
    // The whole reply decides: an upper-case severity or the not-measured phrase anywhere blocks
    // the word, while lower-case "high" does not.
    const VoiceCase cases[] = {
        {"calm", {line}, true},
        {"a HIGH line", {line, "harbor raised HIGH."}, false},
        {"high in lower case", {line, "a high bar."}, true},
        {"not measured", {line, "core: the rest is not measured."}, false},
    };
    for (const VoiceCase& c : cases)
        EXPECT_EQ(rig.hooks.voiced(line, c.all, "3"), c.flavoured ? "Flarn \u2014 " + line : line) << c.name;
    ASSERT_TRUE(rig.hooks.store.save(patternsCasualProfile(6)));
    // With both active, the explicit word goes outside the learned opening.
    EXPECT_EQ(rig.hooks.voiced(line, {line}, "3"), "Flarn \u2014 Hey \u2014 " + line);
    rig.settings(std::nullopt, false);
    // Turning explicit language off leaves only the learned opening.
    EXPECT_EQ(rig.hooks.voiced(line, {line}, "3"), "Hey \u2014 " + line);
}

TEST(IvuSpeechPatterns, SeverityOfAReply) {
    const qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    struct SeverityCase {
        std::vector<std::string> lines;
        std::optional<std::string> severity;
    };
    // All lines are judged together. CRITICAL reports as "HIGH", while "HIGHER" and lower-case
    // "high" count for nothing. Not measured alone gives "UNMEASURED", but a severity outranks it.
    // No lines at all give no severity.
    const SeverityCase cases[] = {
        {{"All quiet."}, std::nullopt},
        {{"One is", "CRITICAL."}, "HIGH"},
        {{"HIGHER ground, high hopes"}, std::nullopt},
        {{"Core: Not Measured."}, "UNMEASURED"},
        {{"HIGH and not measured"}, "HIGH"},
        {{}, std::nullopt},
    };
    for (const SeverityCase& c : cases)
        EXPECT_EQ(IvuSpeechPatterns::severity(c.lines, l10n), c.severity) << (c.lines.empty() ? "" : c.lines[0]);
}

TEST(IvuSpeechPatterns, ProgressLine) {
    const qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    const IvuSpeechPatternStore store(patternsFolder() + "/speech-pattern.json");
    const std::string notEnough = "Not enough yet: Ivu starts mirroring you after 6 messages.";
    // With no profile file, the line says how many messages mirroring needs.
    EXPECT_EQ(IvuSpeechPatterns::progressLine(store, l10n), notEnough);
    ASSERT_TRUE(store.save(patternsCasualProfile(5)));
    EXPECT_EQ(IvuSpeechPatterns::progressLine(store, l10n), notEnough);
    ASSERT_TRUE(store.save(patternsCasualProfile(6)));
    // At the threshold the line reports the learned count instead.
    EXPECT_EQ(IvuSpeechPatterns::progressLine(store, l10n), "Learned from your messages so far: 6.");
    // A file that is not a profile object reads as no profile, so the not-enough line returns.
    testsupport::writeFile(store.path(), "[]");
    EXPECT_EQ(IvuSpeechPatterns::progressLine(store, l10n), notEnough);
}

}  // namespace
}  // namespace ivukit
