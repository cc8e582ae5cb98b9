/*
 * Tests how IvuNarrator turns notifications into spoken lines. A review notice first gets an
 * honest kind from its severity and its reviewed and partial flags. The narrator tries the
 * persona's own template, then a catalogue sentence, then the bare honest state, and records which
 * one in the line's provenance. Higher speak levels and lengths add a gated headline or a plain
 * part, dropped when it names the user, an address or an ungrounded number.
 */
#include <gtest/gtest.h>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/narration/ivu_narrator.h"

namespace ivukit {
namespace {

using Length = qevkit::IvuResponseLength;
using Kind = qevkit::HonestState::Kind;

// Resolves against the shipped table, so an unknown id comes back as the "ivu" persona.
IvuPersona narratorPersona(std::string_view id) { return IvuPersonaDefaults::resolve(std::string(id), "ivu"); }

// The default gate refuses every headline; the account names let the narrator recognise the user
// in spoken text.
IvuNarrator narratorOf(std::string_view id, IvuNarrator::HeadlineGate gate = IvuNarrator::refusingGate()) {
    return IvuNarrator(narratorPersona(id), std::move(gate), IvuAccountNames{"jo", "Jo Bloggs"});
}

// The last field joins severity, title and detail by newlines, in the same form
// IvuPlainRenderer::grounds produces, and later cases check numbers against it.
IvuPlainFacts narratorFacts() {
    return {"The cache grows without a limit.", "Memory runs out", "Cap the cache", "HIGH",
            "HIGH\nCache grows\nNo eviction"};
}

TEST(IvuReviewNotice, TheHonestKindOfANotice) {
    struct Case {
        std::optional<std::string> max;
        bool reviewed;
        bool partial;
        Kind kind;
    };
    // Not reviewed always gives neverOpened, as does an "unreviewed" severity. Partial or
    // "unknown" gives partiallyReviewed, and "info" is clean. A full review with no severity
    // counts as having findings, not as clean.
    const Case cases[] = {
        {"HIGH", false, false, Kind::neverOpened},
        {"unreviewed", true, false, Kind::neverOpened},
        {"HIGH", true, true, Kind::partiallyReviewed},
        {"unknown", true, false, Kind::partiallyReviewed},
        {"info", true, false, Kind::completeClean},
        {"HIGH", true, false, Kind::completeWithFindings},
        {std::nullopt, false, true, Kind::neverOpened},
        {std::nullopt, true, true, Kind::partiallyReviewed},
        {std::nullopt, true, false, Kind::completeWithFindings},
    };
    for (const Case& c : cases) {
        const IvuReviewNotice n{.project = "p", .maxSeverity = c.max, .reviewed = c.reviewed, .partial = c.partial};
        EXPECT_EQ(n.honestKind(), c.kind) << c.max.value_or("none") << c.reviewed << c.partial;
    }
    // A notice with no severity is spoken as "UNVERIFIED".
    EXPECT_EQ(IvuReviewNotice{.project = "p"}.spokenSeverity(), "UNVERIFIED");
}

TEST(IvuNarrator, PersonaSentenceCatalogueSentenceAndLastResort) {
    // measuredCount 3 lets the persona template say "three high".
    const IvuReviewNotice counted{.project = "shop", .maxSeverity = "HIGH", .reviewed = true, .measuredCount = 3};
    // The persona's own sentence.
    const IvuLine persona = narratorOf("ivu").reviewLine(counted, IvuSpeakLevel::headlineOnly, Length::short_);
    EXPECT_EQ(persona.text,
              "shop's review is complete with findings \u2014 three high. Worth opening before anything ships.");
    EXPECT_EQ(persona.provenance, IvuLine::Provenance::fromTemplate("qev.voice.persona.ivu.review.findingsCounted"));
    EXPECT_EQ(persona.personaId, "ivu");

    // A persona without lines: the catalogue sentence.
    const IvuLine catalogue = IvuNarrator(IvuPersona::withId("stranger"), IvuNarrator::refusingGate(), {})
                                  .reviewLine(counted, IvuSpeakLevel::headlineOnly, Length::short_);
    EXPECT_EQ(catalogue.text, "Here's where shop stands: Complete with findings.");
    EXPECT_EQ(catalogue.provenance, IvuLine::Provenance::fromTemplate("qev.ivu.narrator.reviewLine"));

    // A project name the catalogue sentence cannot carry honestly: the last resort.
    const IvuReviewNotice pathName{.project = "a/b/c", .maxSeverity = "HIGH", .reviewed = true};
    const IvuLine last = IvuNarrator(IvuPersona::withId("stranger"), IvuNarrator::refusingGate(), {})
                             .reviewLine(pathName, IvuSpeakLevel::headlineOnly, Length::short_);
    EXPECT_EQ(last.text, "a/b/c: Complete with findings.");
    EXPECT_EQ(last.provenance, IvuLine::Provenance::fromTemplate("qev.honest.state"));
}

TEST(IvuNarrator, HeadlineOrPointerAtFullFinding) {
    const IvuReviewNotice notice{
        .project = "shop", .maxSeverity = "HIGH", .reviewed = true, .headline = "Token refresh retries forever."};
    // The default gate refuses every headline: the pointer to the application.
    const IvuLine pointer = narratorOf("ivu").reviewLine(notice, IvuSpeakLevel::fullFinding, Length::short_);
    EXPECT_TRUE(pointer.text.ends_with(" Details are in Vantorel.")) << pointer.text;
    EXPECT_FALSE(narratorOf("ivu")
                     .reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::short_)
                     .text.ends_with("Details are in Vantorel."));
    // A speakable headline is said in the persona's words.
    const auto gate = IvuSpeakability::gate([] { return IvuAccountNames{}; });
    const IvuLine headline = narratorOf("ivu", gate).reviewLine(notice, IvuSpeakLevel::fullFinding, Length::short_);
    EXPECT_TRUE(headline.text.ends_with(" First up: Token refresh retries forever.")) << headline.text;
    // A clean review gets neither.
    const IvuReviewNotice clean{.project = "shop", .maxSeverity = "INFO", .reviewed = true};
    // A clean review adds nothing, even at full finding and long length.
    EXPECT_EQ(narratorOf("ivu").reviewLine(clean, IvuSpeakLevel::fullFinding, Length::long_).text,
              "shop's review is complete and clean. Nothing there needs you.");
}

TEST(IvuNarrator, ThePlainPartOnlyAtTheLengthsThatAskForIt) {
    IvuReviewNotice notice{
        .project = "shop", .maxSeverity = "HIGH", .reviewed = true, .measuredCount = 1, .plain = narratorFacts()};
    const IvuNarrator narrator = narratorOf("ivu");
    // Short gives the base line; medium appends the first plain sentence, and long adds the
    // consequence and the next step.
    const std::string base = narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::short_).text;
    EXPECT_EQ(narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::medium).text,
              base + " The cache grows without a limit.");
    EXPECT_EQ(narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::long_).text,
              base + " The cache grows without a limit \u2014 Memory runs out. Next: Cap the cache.");
    // A never-opened review never gets one.
    notice.reviewed = false;
    EXPECT_EQ(narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::long_).text,
              "shop's review never ran \u2014 not measured, so I can't vouch for it.");
    // A plain part naming the user or an address is dropped; the rest stands.
    notice.reviewed = true;
    // A plain part naming the account user or a host address is dropped whole, leaving the base
    // line.
    notice.plain->what = "Jo left the cache open.";
    EXPECT_EQ(narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::medium).text, base);
    notice.plain->what = "See cache.example.com for the cache.";
    EXPECT_EQ(narrator.reviewLine(notice, IvuSpeakLevel::headlineOnly, Length::medium).text, base);
    // An ungrounded number in the plain part drops it.
    notice.plain->what = "The cache grows by 40 entries.";
    EXPECT_EQ(narrator.plainPart(*notice.plain, Length::medium, false), std::nullopt);
}

TEST(IvuNarrator, LaneMessagesAndSilence) {
    // Lane messages read the same at every non-silent level and length and carry the narrator's
    // persona id.
    const IvuNarrator narrator = narratorOf("kaos");
    const IvuNotificationEvent lane = IvuLaneMessage{"build-agent"};
    for (IvuSpeakLevel level : {IvuSpeakLevel::headlineOnly, IvuSpeakLevel::fullFinding})
        for (Length length : {Length::short_, Length::long_}) {
            const auto line = narrator.line(lane, level, length);
            ASSERT_TRUE(line.has_value());
            EXPECT_EQ(line->text, "A message for your lane from build-agent.");
            EXPECT_EQ(line->personaId, "kaos");
        }
    // Silent yields no line for any event, and an empty lane sender yields none either.
    EXPECT_EQ(narrator.line(lane, IvuSpeakLevel::silent, Length::long_), std::nullopt);
    EXPECT_EQ(narrator.line(IvuReviewNotice{.project = "p"}, IvuSpeakLevel::silent, Length::long_), std::nullopt);
    EXPECT_EQ(narrator.line(IvuLaneMessage{""}, IvuSpeakLevel::fullFinding, Length::long_), std::nullopt);
    EXPECT_EQ(IvuSpeakLevels::fromRawValue("headlineOnly"), IvuSpeakLevel::headlineOnly);
    // Speak level raw values are case-sensitive.
    EXPECT_EQ(IvuSpeakLevels::fromRawValue("HeadlineOnly"), std::nullopt);
}

TEST(IvuPlainRenderer, EveryStepFallsBackHonestly) {
    qevkit::QevFindingItem finding;
    finding.severity = "high";
    finding.title = "Cache grows";
    finding.detail = "No eviction";
    // Grounds keep each field's case, joined by newlines.
    EXPECT_EQ(IvuPlainRenderer::grounds(finding), "high\nCache grows\nNo eviction");
    using Rendering = qevkit::QevPlainExplanation::Rendering;
    using Reason = qevkit::QevPlainExplanation::Reason;
    const IvuPlainRenderer renderer(narratorPersona("ivu"));
    const auto explained = Rendering::explained({"The cache grows.", "Memory runs out.", "Cap it."});

    // A short render puts the upper-cased severity before the first wording and marks the line
    // explained.
    const auto shortOne = renderer.render(explained, finding, false, Length::short_);
    EXPECT_EQ(shortOne.text, "HIGH: The cache grows.");
    EXPECT_EQ(shortOne.provenance, IvuLine::Provenance::fromTemplate("qev.ivu.plain.shortLine"));
    EXPECT_TRUE(shortOne.isExplained);

    // The longer lengths must carry the severity word themselves.
    EXPECT_EQ(renderer.render(explained, finding, false, Length::long_), IvuPlainRenderer::notMeasured());
    const auto withSeverity = Rendering::explained({"HIGH: the cache grows.", "Memory runs out.", "Cap it."});
    const auto longOne = renderer.render(withSeverity, finding, false, Length::long_);
    EXPECT_EQ(longOne.text, "HIGH: the cache grows \u2014 Memory runs out. Next: Cap it.");
    EXPECT_EQ(longOne.provenance, IvuLine::Provenance::fromTemplate("qev.voice.persona.ivu.finding.plain"));
    EXPECT_TRUE(longOne.offersWalkthrough);
    // Only the long render offers a walkthrough.
    EXPECT_FALSE(renderer.render(withSeverity, finding, false, Length::medium).offersWalkthrough);

    const auto blank = Rendering::explained({"The cache grows.", "Memory runs out.", "   "});
    // A blank wording makes the whole explanation unusable.
    EXPECT_EQ(renderer.render(blank, finding, false, Length::long_), IvuPlainRenderer::notMeasured());
    const auto stale =
        renderer.render(Rendering::notMeasured(Reason::of(Reason::Kind::stale)), finding, false, Length::medium);
    EXPECT_EQ(stale.provenance, IvuLine::Provenance::fromTemplate("qev.plain.stale"));
    // An explanation whose every wording claims a fix the record lacks.
    const auto fixed = Rendering::explained({"HIGH, fixed already.", "Memory ran out.", "Nothing."});
    // A wording that claims a fix the finding lacks makes the renderer return notMeasured.
    EXPECT_EQ(renderer.render(fixed, finding, false, Length::medium), IvuPlainRenderer::notMeasured());
}

}  // namespace
}  // namespace ivukit
