/*
 * Checks how the narrator bridge turns review drops into spoken lines: the notice it builds from a
 * drop, the persona it picks from the settings, how many drops a summary names, the fixed overflow
 * line, and silence. Each test builds a bridge over a constant response length and a fixed source
 * of account names. It then compares the bridge's line with the line a narrator for the same
 * persona and names gives directly, so only the overflow wording is pinned as literal text.
 */
#include "ivukit/voice/narration/ivu_narrator_bridge.h"

#include <gtest/gtest.h>

#include "ivukit/personas/cast/ivu_persona_defaults.h"

namespace {

using ivukit::IvuDrop;
using ivukit::IvuNarratorBridge;
using ivukit::IvuNotifyUtterance;
using ivukit::IvuResponseLength;
using ivukit::IvuSettings;

// Both the bridge and the reference narrator read these names, so lines built by the two can be
// compared for exact equality.
const ivukit::IvuAccountNames kBridgeNames{"tester", "Test Person"};

// The length source always returns the given length; the summary test passes long_ and shows that
// the bridge still words summaries at short_.
IvuNarratorBridge bridgeAt(IvuResponseLength length) {
    return IvuNarratorBridge(std::make_shared<ivukit::IvuConstantLength>(length), [] { return kBridgeNames; });
}

// Reference narrator: resolves the persona with "ivu" as the fallback and gates speakability on
// the same names the bridge is given.
ivukit::IvuNarrator narratorFor(const std::string& personaId) {
    return ivukit::IvuNarrator(ivukit::IvuPersonaDefaults::resolve(personaId, "ivu"),
                               ivukit::IvuSpeakability::gate([] { return kBridgeNames; }), kBridgeNames);
}

// Only the speak level and persona are set; with no persona given, the bridge falls back to its
// default.
IvuSettings speakingAs(IvuSettings::Speak speak, std::optional<std::string> persona = std::nullopt) {
    IvuSettings settings;
    settings.speak = speak;
    settings.personaId = std::move(persona);
    return settings;
}

// A reviewed drop keyed by its project name; the severity reaches the narrator only through the
// notice both sides build from the same drop.
IvuDrop bridgeDrop(const std::string& project, const std::string& severity) {
    return {.key = project, .project = project, .severity = severity, .reviewed = true};
}

TEST(IvuNarratorBridge, ADropBecomesAnHonestNotice) {
    struct NoticeCase {
        const char* name;
        IvuDrop drop;
        std::string project;
        bool reviewed;
        bool partial;
    };
    // "noProject" expects the placeholder "A project" and an unreviewed notice, while
    // "unsaidIsPartial" shows that a drop setting neither reviewed nor partial gives a notice that
    // is reviewed and partial.
    const std::vector<NoticeCase> cases = {
        {"complete", {.key = "1", .project = "Atlas", .reviewed = true}, "Atlas", true, false},
        {"partial", {.key = "2", .project = "Atlas", .reviewed = true, .partial = true}, "Atlas", true, true},
        {"noProject", {.key = "3", .reviewed = false}, "A project", false, false},
        {"unsaidIsPartial", {.key = "4", .project = "Atlas"}, "Atlas", true, true},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ivukit::IvuReviewNotice notice = IvuNarratorBridge::notice(c.drop);
        EXPECT_EQ(notice.project, c.project);
        EXPECT_EQ(notice.reviewed, c.reviewed);
        EXPECT_EQ(notice.partial, c.partial);
        // None of these drops gives the notice a measured count.
        EXPECT_FALSE(notice.measuredCount);
    }
}

TEST(IvuNarratorBridge, EachPersonaWordsItsOwnLine) {
    const IvuDrop drop = bridgeDrop("Atlas", "HIGH");
    // Each of the four ids must come back as the line's persona and match that persona's own
    // narrator word for word at fullFinding and long_.
    for (const std::string persona : {"ivu", "sentinel", "vantor", "noir"}) {
        SCOPED_TRACE(persona);
        // A fresh bridge per persona, so nothing one persona produced can carry into the next.
        IvuNarratorBridge bridge = bridgeAt(IvuResponseLength::long_);
        const auto line =
            bridge.line({IvuNotifyUtterance::Kind::one, {drop}}, speakingAs(IvuSettings::Speak::fullFinding, persona));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->personaId, persona);
        EXPECT_EQ(*line, narratorFor(persona).reviewLine(IvuNarratorBridge::notice(drop),
                                                         ivukit::IvuSpeakLevel::fullFinding, IvuResponseLength::long_));
    }
    // An unknown persona speaks as the host's default.
    IvuNarratorBridge bridge = bridgeAt(IvuResponseLength::medium);
    // "nobody" names no persona, and the line comes back as "ivu".
    const auto line =
        bridge.line({IvuNotifyUtterance::Kind::one, {drop}}, speakingAs(IvuSettings::Speak::headlineOnly, "nobody"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->personaId, "ivu");
}

TEST(IvuNarratorBridge, ASummaryNamesThreeReviewsAtTheShortLength) {
    IvuNarratorBridge bridge = bridgeAt(IvuResponseLength::long_);
    const std::vector<IvuDrop> drops = {bridgeDrop("Atlas", "LOW"), bridgeDrop("Borealis", "MEDIUM"),
                                        bridgeDrop("Cirrus", "INFO"), bridgeDrop("Delta", "LOW"),
                                        bridgeDrop("Eos", "LOW")};
    const IvuSettings settings = speakingAs(IvuSettings::Speak::headlineOnly);
    const ivukit::IvuNarrator narrator = narratorFor("ivu");
    const auto reviewLine = [&](const IvuDrop& drop) {
        return narrator.reviewLine(IvuNarratorBridge::notice(drop), ivukit::IvuSpeakLevel::headlineOnly,
                                   IvuResponseLength::short_);
    };
    // Five drops: the text is the first three drops' short_ lines in input order, joined by single
    // spaces. The provenance is the first line's, and "Delta", the fourth drop, never appears.
    const auto five = bridge.line({IvuNotifyUtterance::Kind::summary, drops}, settings);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->text,
              reviewLine(drops[0]).text + " " + reviewLine(drops[1]).text + " " + reviewLine(drops[2]).text);
    EXPECT_EQ(five->provenance, reviewLine(drops[0]).provenance);
    EXPECT_EQ(five->text.find("Delta"), std::string::npos);

    // With one drop, the summary equals that drop's own short line in every field, provenance
    // included.
    const auto one = bridge.line({IvuNotifyUtterance::Kind::summary, {drops[0]}}, settings);
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, reviewLine(drops[0]));
    // An empty summary gives no line at all.
    EXPECT_FALSE(bridge.line({IvuNotifyUtterance::Kind::summary, {}}, settings));
}

TEST(IvuNarratorBridge, OverflowIsSaidAtAnyLevelAndSilenceSaysNothing) {
    IvuNarratorBridge bridge = bridgeAt(IvuResponseLength::medium);
    // Overflow carries no drops and still speaks at headlineOnly in noir's voice. Its text and
    // provenance come from a fixed template, not from the persona's wording.
    const auto overflow =
        bridge.line({IvuNotifyUtterance::Kind::overflow, {}}, speakingAs(IvuSettings::Speak::headlineOnly, "noir"));
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->text, "More new reviews are waiting in Findings.");
    EXPECT_EQ(overflow->personaId, "noir");
    EXPECT_EQ(overflow->provenance, ivukit::IvuLine::Provenance::fromTemplate("kw.overflow.findings"));
    // At silent, neither an overflow nor a single-drop utterance yields a line.
    for (const auto kind : {IvuNotifyUtterance::Kind::overflow, IvuNotifyUtterance::Kind::one}) {
        EXPECT_FALSE(bridge.line({kind, {bridgeDrop("Atlas", "HIGH")}}, speakingAs(IvuSettings::Speak::silent)));
    }
}

}  // namespace
