/*
 * Checks the pure functions that turn a spend snapshot into per-provider faces, window words, the
 * summary reading with its tone and age, the state line and the legend of absence chips. A fixed
 * now and small builders make providers whose windows hold only a used percent, so each
 * expectation traces back to a single number. Table rows cover edge values such as negative, NaN
 * and huge percents and snapshot kinds such as absent, failed, not installed and loaded. Error and
 * account text is checked for redaction of bearer tokens and API keys before it is shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vantorel/screens/team/faces/team_provider_faces.h"

namespace {

using qevkit::CodexBarProvider;
using qevkit::CodexBarWindow;
using qevkit::SpendSnapshot;
using vantorel::TeamReadingTone;
namespace Card = vantorel::AccountsSpendProviderCard;
namespace Face = vantorel::TeamRecordFace;

// A fixed reference time shared by the snapshots and the evaluation, so ages start at zero unless
// a test shifts them.
const qevkit::TimePoint kFacesNow{std::chrono::seconds{1'800'000'000}};

// Defaults to a 300-minute window with no reset time, which the faces label "5-hour".
CodexBarWindow facesWindow(double percent, std::optional<std::int64_t> minutes = 300,
                           std::optional<qevkit::TimePoint> resets = std::nullopt) {
    return {minutes, percent, resets};
}

CodexBarProvider facesProvider(std::string id, std::vector<double> percents,
                               std::optional<std::string> error = std::nullopt) {
    CodexBarProvider p;
    p.provider = std::move(id);
    // No percents gives a provider without any limit window; a second percent adds a 10080-minute
    // window.
    if (!percents.empty()) p.primary = facesWindow(percents[0]);
    if (percents.size() > 1) p.secondary = facesWindow(percents[1], 10080);
    p.errorMessage = std::move(error);
    return p;
}

TEST(TeamProviderFaces, WindowWordsFractionAndToneByUsage) {
    struct Row {
        double percent;
        std::string words;
        double fraction;
        TeamReadingTone tone;
    };
    // Words drop the fraction (42.7 gives "42 % used") while usedFraction keeps it and is clamped
    // to 0..1, so -5 gives 0 and 150 gives 1. Tone is observed below 80, attention from 80 and
    // blocked from 100; NaN reads as attention with a dash for the number.
    const Row rows[] = {
        {0, "0 % used", 0, TeamReadingTone::observed},
        {-5, "-5 % used", 0, TeamReadingTone::observed},
        {42.7, "42 % used", 0.427, TeamReadingTone::observed},
        {79.9, "79 % used", 0.799, TeamReadingTone::observed},
        {80, "80 % used", 0.8, TeamReadingTone::attention},
        {100, "100 % used", 1, TeamReadingTone::blocked},
        {150, "150 % used", 1, TeamReadingTone::blocked},
        {std::numeric_limits<double>::quiet_NaN(), "— % used", 0, TeamReadingTone::attention},
        {1e300, "1000000000000000 % used", 1, TeamReadingTone::blocked},
    };
    for (const Row& row : rows) {
        CodexBarProvider p = facesProvider("codex", {row.percent});
        // The snapshot is made at the same now, so no age enters these faces.
        const auto faces = Face::providerFaces(SpendSnapshot::loaded({p}, kFacesNow), kFacesNow);
        ASSERT_EQ(faces.size(), 1u);
        ASSERT_EQ(faces[0].windows.size(), 1u);
        const vantorel::TeamProviderFace::Window& w = faces[0].windows[0];
        SCOPED_TRACE(row.words);
        EXPECT_EQ(w.words, row.words);
        EXPECT_DOUBLE_EQ(w.usedFraction, row.fraction);
        EXPECT_EQ(w.tone, row.tone);
        EXPECT_EQ(w.label, "5-hour");
    }
    // A reset 3 h 5 min ahead is spelled in hours and minutes after a middle dot.
    EXPECT_EQ(Card::windowWords(facesWindow(42, 60, kFacesNow + std::chrono::seconds(3 * 3600 + 5 * 60)), kFacesNow),
              "42 % used · resets in 3 h 5 m");
    // A reset at now or in the past reads "reset due", never a negative duration.
    EXPECT_EQ(Card::windowWords(facesWindow(42, 60, kFacesNow), kFacesNow), "42 % used · reset due");
    EXPECT_EQ(Card::windowWords(facesWindow(42, 60, kFacesNow - std::chrono::hours(1)), kFacesNow),
              "42 % used · reset due");
}

TEST(TeamProviderFaces, NamesErrorsEmptyProvidersPacesAndRedaction) {
    // Display names fix provider casing: all capitals are lowered after the first letter, known
    // ids gain spaces or inner capitals, and an already cased name stays as it is.
    EXPECT_EQ(Card::displayName("CLAUDE"), "Claude");
    EXPECT_EQ(Card::displayName("qwencloud"), "Qwen Cloud");
    EXPECT_EQ(Card::displayName("Mistral"), "Mistral");
    EXPECT_EQ(Card::displayName("xai"), "xAI");

    // An error message with a bearer token: the face must redact the token and still keep the
    // provider's window.
    CodexBarProvider broken = facesProvider("claude", {91}, "token Bearer abcdefgh123 refused");
    CodexBarProvider empty = facesProvider("gemini", {});
    CodexBarProvider paced = facesProvider("codex", {10});
    // Pipe separators in pace summaries become middle dots on the face.
    paced.paceSummaries = {"on pace | 3 d left | steady"};
    // The account label holds an API-key-shaped string that must come out redacted.
    paced.accountLabel = "use sk-live0123456789abc";
    paced.loginMethod = "oauth";
    // Extra windows follow the primary one in order, carrying their own labels.
    paced.extraWindows = {{"Opus", facesWindow(20)}};
    const auto faces = Face::providerFaces(SpendSnapshot::loaded({broken, empty, paced}, kFacesNow), kFacesNow);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0].name, "Claude");
    // The unreadable note wraps the redacted error in a fixed lead-in.
    EXPECT_EQ(faces[0].unreadable, "Couldn't read this one: token [REDACTED:bearer] refused");
    EXPECT_FALSE(faces[0].emptyNote);
    EXPECT_EQ(faces[0].windows.size(), 1u);  // still shown beside the error
    // A provider with neither windows nor an error gets an empty note rather than an unreadable
    // one.
    EXPECT_EQ(faces[1].emptyNote, "No limit windows reported.");
    EXPECT_FALSE(faces[1].unreadable);
    EXPECT_EQ(faces[2].paces, std::vector<std::string>{"on pace · 3 d left · steady"});
    EXPECT_EQ(faces[2].account, "use [REDACTED:api_key]");
    EXPECT_EQ(faces[2].loginMethod, "oauth");
    ASSERT_EQ(faces[2].windows.size(), 2u);
    EXPECT_EQ(faces[2].windows[1].label, "Opus");

    // Absent, failed and not-installed snapshots yield no faces at all; only a loaded snapshot
    // produces them.
    EXPECT_TRUE(Face::providerFaces(std::nullopt, kFacesNow).empty());
    EXPECT_TRUE(Face::providerFaces(SpendSnapshot::failed("x"), kFacesNow).empty());
    EXPECT_TRUE(Face::providerFaces(SpendSnapshot::notInstalled(), kFacesNow).empty());
}

TEST(TeamProviderFaces, SpendReadingSentenceAndToneBySnapshot) {
    // Appended whenever some provider could not be read, so the sentence never implies those
    // accounts are clear.
    const std::string notClear = " What could not be read is named, never shown as clear.";
    struct Row {
        const char* name;
        std::optional<SpendSnapshot> snapshot;
        bool loading;
        std::string sentence;
        TeamReadingTone tone;
    };
    // Every row without a loaded, readable provider is unverified; tone rises to attention when
    // any provider is near a limit or unreadable and to blocked when any is at one.
    const Row rows[] = {
        {"absent, loading", std::nullopt, true,
         "Reading CodexBar on this computer. No account is shown as clear until it answers.",
         TeamReadingTone::unverified},
        {"absent", std::nullopt, false,
         "Not read yet. No account is shown as clear until CodexBar has been read on this computer.",
         TeamReadingTone::unverified},
        {"failed", SpendSnapshot::failed("exit 1"), false,
         "CodexBar couldn't be read, so no account is shown as clear. The reason is on the state line.",
         TeamReadingTone::unverified},
        {"not installed", SpendSnapshot::notInstalled(), false,
         "CodexBar isn't installed on this computer, so no account limits can be read.", TeamReadingTone::unverified},
        {"no providers", SpendSnapshot::loaded({}, kFacesNow), false,
         "CodexBar has no providers turned on, so there is nothing to watch.", TeamReadingTone::unverified},
        {"none readable", SpendSnapshot::loaded({facesProvider("a", {}, "x"), facesProvider("b", {}, "y")}, kFacesNow),
         false, "CodexBar reported no account it could read, so no account is shown as clear.",
         TeamReadingTone::unverified},
        {"two at limit, one near",
         SpendSnapshot::loaded({facesProvider("a", {100}), facesProvider("b", {20, 120}), facesProvider("c", {85})},
                               kFacesNow),
         false, "Two accounts are at their limit, and one more is near one.", TeamReadingTone::blocked},
        {"one near, two unreadable",
         SpendSnapshot::loaded({facesProvider("a", {85}), facesProvider("b", {}, "x"), facesProvider("c", {}, "y")},
                               kFacesNow),
         false, "One account is near a limit, and two providers could not be read." + notClear,
         TeamReadingTone::attention},
        {"clear but one unreadable",
         SpendSnapshot::loaded({facesProvider("a", {10}), facesProvider("b", {}, "x")}, kFacesNow), false,
         "No account is near a limit, and one provider could not be read." + notClear, TeamReadingTone::attention},
        {"clear", SpendSnapshot::loaded({facesProvider("a", {10})}, kFacesNow), false, "No account is near a limit.",
         TeamReadingTone::observed},
        {"no windows beside near", SpendSnapshot::loaded({facesProvider("a", {}), facesProvider("b", {85})}, kFacesNow),
         false, "One account is near a limit.", TeamReadingTone::attention},
        {"three without windows",
         SpendSnapshot::loaded(
             {facesProvider("a", {}), facesProvider("b", {}), facesProvider("c", {}), facesProvider("d", {30})},
             kFacesNow),
         false, "Three accounts reported no limit windows — not measured, so not shown as clear.",
         TeamReadingTone::unverified},
        {"loading keeps the snapshot's words", SpendSnapshot::loaded({facesProvider("a", {10})}, kFacesNow), true,
         "No account is near a limit.", TeamReadingTone::observed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const vantorel::TeamReading reading = Face::spendReading(
            row.snapshot, row.snapshot ? std::optional(kFacesNow) : std::nullopt, row.loading, kFacesNow);
        EXPECT_EQ(reading.sentence, row.sentence);
        EXPECT_EQ(reading.tone, row.tone);
        EXPECT_EQ(reading.overline, "ACCOUNTS & SPEND · A LENS INSIDE TEAM · ON THIS COMPUTER");
        // Spend readings never offer an action button.
        EXPECT_FALSE(reading.action);
    }
}

TEST(TeamProviderFaces, SpendReadingAgeAndAsOf) {
    const SpendSnapshot clear = SpendSnapshot::loaded({facesProvider("a", {10})}, kFacesNow);
    const SpendSnapshot blocked = SpendSnapshot::loaded({facesProvider("a", {100})}, kFacesNow);
    // Appended and the tone turned stale once the reading is more than 3600 s older than now.
    const std::string old = " This reading is over an hour old, so it may no longer be true.";
    auto at = [](int seconds) { return kFacesNow + std::chrono::seconds(seconds); };

    // Exactly 3600 s is not yet stale; 3601 s is.
    vantorel::TeamReading r = Face::spendReading(clear, kFacesNow, false, at(3600));
    EXPECT_EQ(r.sentence, "No account is near a limit.");
    EXPECT_EQ(r.tone, TeamReadingTone::observed);
    r = Face::spendReading(clear, kFacesNow, false, at(3601));
    EXPECT_EQ(r.sentence, "No account is near a limit." + old);
    EXPECT_EQ(r.tone, TeamReadingTone::stale);
    // Blocked outranks stale, so an old reading of a full limit stays blocked.
    EXPECT_EQ(Face::spendReading(blocked, kFacesNow, false, at(3601)).tone, TeamReadingTone::blocked);
    // Without the model's date the snapshot's own time is the reference.
    EXPECT_EQ(Face::spendReading(clear, std::nullopt, false, at(3601)).tone, TeamReadingTone::stale);
    // The model's later fetch keeps a reading whose content is older fresh.
    EXPECT_EQ(Face::spendReading(clear, at(3000), false, at(3601)).tone, TeamReadingTone::observed);
    // The uncomposed rows carry no age.
    EXPECT_EQ(Face::spendReading(SpendSnapshot::loaded({}, kFacesNow), kFacesNow, false, at(9000)).sentence,
              "CodexBar has no providers turned on, so there is nothing to watch.");

    // While loading, asOf shows the reading state instead of an age.
    EXPECT_EQ(Face::spendReading(clear, kFacesNow, true, kFacesNow).asOf, "reading CodexBar…");
    EXPECT_EQ(Face::spendReading(std::nullopt, std::nullopt, false, kFacesNow).asOf, "not read yet");
    // A fetch time after now counts as under a minute ago rather than a negative age.
    const std::string later = *Face::spendReading(clear, at(120), false, kFacesNow).asOf;
    EXPECT_EQ(later.rfind("read under a minute ago · ", 0), 0u) << later;
    const std::string ago = *Face::spendReading(clear, kFacesNow, false, at(5 * 60)).asOf;
    EXPECT_EQ(ago.rfind("read 5 min ago · ", 0), 0u) << ago;
}

TEST(TeamProviderFaces, StateLineAndTheAbsenceLegend) {
    // While reading, the state line says so even before any snapshot exists.
    EXPECT_EQ(Face::spendStateLine(std::nullopt, true, kFacesNow), "Reading CodexBar…");
    EXPECT_EQ(Face::spendStateLine(std::nullopt, false, kFacesNow),
              "Not read yet — press Refresh (Ctrl+R) to read CodexBar on this computer.");
    // A failed snapshot's reason is shown on the state line, redacted and ending in a full stop.
    EXPECT_EQ(Face::spendStateLine(SpendSnapshot::failed("Bearer abcdefgh123 expired"), true, kFacesNow),
              "Couldn't read CodexBar: [REDACTED:bearer] expired.");

    // The legend lists one chip for each way a reading can be missing, in a fixed order, all with
    // the unknown tone.
    const std::vector<qevkit::SpendGlanceChip> chips = Face::absences(kFacesNow);
    ASSERT_EQ(chips.size(), 6u);
    const char* texts[] = {"not read", "no CodexBar", "read failed", "stale", "no providers", "none readable"};
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].text, texts[i]);
        EXPECT_EQ(chips[i].tone, qevkit::SpendGlanceTone::unknown) << texts[i];
    }
    // The failure chip points to the Accounts & Spend lens for the reason; no chip says the reason
    // stays on the state line.
    EXPECT_EQ(chips[2].help, "CodexBar couldn't be read — open Team ▸ Accounts & Spend for the reason.");
    for (const qevkit::SpendGlanceChip& chip : chips)
        EXPECT_EQ(chip.help.find("the reason stays on the state line"), std::string::npos);
}

}  // namespace
