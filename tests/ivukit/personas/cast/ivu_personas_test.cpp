/*
 * Tests the persona cast: the shipped persona table and its loader, per-persona template lines,
 * the template filler, the spoken copy catalogue and the voice catalogue. The loader returns
 * either every persona or one LoadError giving the kind, row index and detail. resolve,
 * panelPersonas and shippedCasting each have their own fallback when a table fails. Templates fill
 * only when every placeholder has a value, and each persona's required lines must pass that
 * persona's wit gate.
 */
#include <gtest/gtest.h>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/cast/ivu_persona_lines.h"
#include "ivukit/personas/cast/ivu_voice_catalogue.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {
namespace {

using LoadError = IvuPersonaDefaults::LoadError;

// Builds one persona JSON row with fixed ceilings (4 sentences, 30 words) and empty rule lists;
// extra replaces the wit fields so a case can break exactly one rule.
std::string personaTestRow(std::string id, std::string extra = "\"witAllowed\":true,\"witTargets\":[]") {
    return "{\"id\":\"" + id + "\"," + extra +
           ",\"maxSentences\":4,\"maxWordsPerSentence\":30,\"contractionsAllowed\":true,\"registerRules\":[],"
           "\"extraBannedPhrases\":[],\"casting\":{}}";
}

TEST(IvuPersonaDefaults, FourteenPersonasLoadInOrderWithIvuFirst) {
    const auto personas = IvuPersonaDefaults::load(IvuPersonaDefaults::json());
    ASSERT_TRUE(personas.has_value());
    // Rows keep file order: index 3 and the last row carry their own ceilings, and index 1 forbids
    // contractions.
    ASSERT_EQ(personas->size(), 14u);
    EXPECT_EQ(personas->front().id, "ivu");
    EXPECT_EQ(personas->back().id, "fresh");
    EXPECT_EQ(personas->back().maxSentences, 3);
    EXPECT_EQ(personas->back().extraBannedPhrases.size(), 14u);
    EXPECT_EQ((*personas)[3].id, "vantor");
    EXPECT_EQ((*personas)[3].maxWordsPerSentence, 20);
    EXPECT_FALSE((*personas)[1].contractionsAllowed);
    const auto casting = IvuPersonaDefaults::shippedCasting();
    ASSERT_TRUE(casting.has_value());
    EXPECT_EQ(casting->at("vantor").at("en"), (IvuCast{"am_fenrir", 1.0}));
    // Every shipped voice is one the catalogue knows, for English.
    for (const auto& [id, casts] : *casting) {
        EXPECT_EQ(casts.size(), 1u) << id;
        EXPECT_TRUE(IvuVoiceCatalogue::canSpeak(casts.at("en").voice, "en")) << id;
    }
}

TEST(IvuPersonaDefaults, ABrokenTableFailsWholeAndEachConsumerCarriesOn) {
    struct Case {
        std::string text;
        LoadError error;
    };
    // Each case expects one error with a row index: 1 when the second row is bad, 0 otherwise;
    // duplicateId reports the repeated id, and a row lacking required fields counts as notJSON,
    // like text that is not JSON at all.
    const Case cases[] = {
        {"[" + personaTestRow("a") + "," + personaTestRow("b", "\"witAllowed\":true,\"witTargets\":[\"W4\"]") + "]",
         {LoadError::Kind::badRow, 1, "b targets a forbidden wit rule"}},
        {"[" + personaTestRow("a", "\"witAllowed\":false,\"witTargets\":[\"W2\"]") + "]",
         {LoadError::Kind::badRow, 0, "a is wit-free but names wit targets"}},
        {"[" + personaTestRow("", "\"witAllowed\":true,\"witTargets\":[\"W9\"]") + "]",
         {LoadError::Kind::badRow, 0, "empty id or a non-positive ceiling"}},
        {"[" + personaTestRow("noir") + "," + personaTestRow("noir") + "]", {LoadError::Kind::duplicateId, 0, "noir"}},
        {"[{\"id\":\"x\"}]", {LoadError::Kind::notJSON, 0, ""}},
        {"not json", {LoadError::Kind::notJSON, 0, ""}},
    };
    for (const Case& c : cases) {
        const auto loaded = IvuPersonaDefaults::load(c.text);
        ASSERT_FALSE(loaded.has_value()) << c.text;
        EXPECT_EQ(loaded.error(), c.error) << c.text;
    }
    // An empty array loads as an empty table, not an error.
    EXPECT_TRUE(IvuPersonaDefaults::load("[]")->empty());

    // The voice: a persona with the wanted id and default rules.
    const IvuPersona voice = IvuPersonaDefaults::resolve(std::string("noir"), "ivu", "broken");
    EXPECT_EQ(voice, IvuPersona::withId("noir"));
    EXPECT_EQ(voice.maxSentences, 4);
    EXPECT_EQ(voice.maxWordsPerSentence, 30);
    // The panel: the one persona "ivu".
    EXPECT_EQ(IvuPersonaDefaults::panelPersonas("broken"), std::vector<IvuPersona>{IvuPersona::withId("ivu")});
    // The casting: none.
    EXPECT_FALSE(IvuPersonaDefaults::shippedCasting("broken").has_value());
    // With the shipped table: the wanted one, else the default.
    EXPECT_EQ(IvuPersonaDefaults::resolve(std::string("kaos"), "ivu").id, "kaos");
    EXPECT_EQ(IvuPersonaDefaults::resolve(std::string("nobody"), "ivu").id, "ivu");
    EXPECT_EQ(IvuPersonaDefaults::resolve(std::nullopt, "fresh").id, "fresh");
}

TEST(IvuPersonaDefaults, TheHostsDefaultPersona) {
    EXPECT_EQ(IvuPersonaDefaults::hostDefaultId, "ivu");
    // Matching is exact: the full pipeline identifier or the second argument "QevPipeline" selects
    // "fresh"; a suffixed identifier or a lowercase name does not, and with neither the host
    // default applies.
    EXPECT_EQ(IvuPersonaDefaults::defaultIdFor(std::string("com.marquent.qevpipeline"), std::nullopt), "fresh");
    EXPECT_EQ(IvuPersonaDefaults::defaultIdFor(std::string("com.marquent.qevpipeline.x"), std::string("qevpipeline")),
              "ivu");
    EXPECT_EQ(IvuPersonaDefaults::defaultIdFor(std::nullopt, std::string("QevPipeline")), "fresh");
    EXPECT_EQ(IvuPersonaDefaults::defaultIdFor(std::nullopt, std::nullopt), "ivu");
}

TEST(IvuPersonaLines, ATemplateRendersAllOrNothing) {
    const auto personas = *IvuPersonaDefaults::load(IvuPersonaDefaults::json());
    const IvuPersona& ivu = personas[0];
    const IvuPersona& deadpan = personas[6];
    // Keys join the persona id with the template kind's path; the unavailable kind maps to
    // "unavailable.any".
    EXPECT_EQ(IvuPersonaLines::key(ivu, IvuTemplateKind::unavailable), "qev.voice.persona.ivu.unavailable.any");
    EXPECT_EQ(IvuPersonaLines::key(ivu, "sample"), "qev.voice.persona.ivu.sample");

    // Count 1 and HIGH render as words ("One high finding"); the deadpan remark appears only in
    // the LOW case below.
    IvuSlots counted{.project = "shop", .count = 1, .severity = "HIGH"};
    EXPECT_EQ(IvuPersonaLines::render(deadpan, IvuTemplateKind::findingsCounted, counted),
              "shop's review is in. One high finding.");  // no joke after a HIGH finding
    counted.severity = "LOW";
    counted.count = 3;
    EXPECT_EQ(IvuPersonaLines::render(deadpan, IvuTemplateKind::findingsCounted, counted),
              "shop's review is in. Three low findings. That is more than one hopes for.");
    // An empty project makes the whole render fail rather than leave a gap, and a persona with no
    // catalogue lines renders nothing.
    EXPECT_EQ(IvuPersonaLines::render(ivu, IvuTemplateKind::completeClean, IvuSlots{.project = ""}), std::nullopt);
    EXPECT_EQ(IvuPersonaLines::render(IvuPersona::withId("stranger"), IvuTemplateKind::completeClean,
                                      IvuSlots{.project = "shop"}),
              std::nullopt);
    EXPECT_EQ(IvuPersonaLines::displayName(IvuPersona::withId("stranger")), std::nullopt);
    EXPECT_EQ(IvuPersonaLines::displayName(personas[13]), "Ruvov");

    // Every shipped persona's review lines pass its own wit gate.
    const IvuSlots slots{.project = "shop",
                         .count = 2,
                         .severity = "MED",
                         .reason = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable),
                         .headline = "The cache grows.",
                         .what = "A",
                         .why = "B",
                         .next = "C"};
    // Every persona and every required template kind must pass checkLine; a failure prints the
    // first rejection's detail.
    for (const IvuPersona& p : personas)
        for (IvuTemplateKind kind : IvuTemplateKinds::required)
            EXPECT_TRUE(IvuPersonaLines::checkLine(p, kind, slots).ok())
                << p.id << " " << IvuTemplateKinds::rawValue(kind) << ": "
                << IvuPersonaLines::checkLine(p, kind, slots).rejections[0].detail;
    // With empty slots the headline template cannot fill, reported as a single "did not render"
    // rejection.
    const auto unrenderable = IvuPersonaLines::checkLine(ivu, IvuTemplateKind::headline, IvuSlots{});
    ASSERT_EQ(unrenderable.rejections.size(), 1u);
    EXPECT_EQ(unrenderable.rejections[0].detail, "ivu finding.headline did not render");
}

TEST(IvuTemplate, FillsEveryPlaceholderOrNothing) {
    struct Case {
        const char* text;
        IvuSlots slots;
        std::optional<std::string> filled;
    };
    // Capitalised placeholders spell counts as words and lowercase {count} keeps digits. Severity
    // is spoken lowercase, with "med" widened. {findings} agrees in number. An unclosed brace,
    // empty slot or unknown name fails the whole fill. Lane spacing is kept, and a headline is
    // trimmed with its doubled stop reduced.
    const Case cases[] = {
        {"{Count} {severity} {findings}", {.count = 1, .severity = "HIGH"}, "One high finding"},
        {"{Count} {severity} {findings}", {.count = 3, .severity = "med"}, "Three medium findings"},
        {"{Count} {findings}", {.count = 0}, "Zero findings"},
        {"{count}", {.count = 13}, "13"},
        {"Done.", {}, "Done."},
        {"", {}, ""},
        {"A {project", {.project = "x"}, std::nullopt},
        {"{project}", {.project = ""}, std::nullopt},
        {"{nope}", {.project = "x"}, std::nullopt},
        {"[{lane}]", {.lane = " a b "}, "[ a b ]"},
        {"{headline}!", {.headline = " Fix it..\n"}, "Fix it.!"},
        {"{Reason}", {.reason = IvuUnavailable::sidecarExited(3)}, "The voice stopped working"},
    };
    for (const Case& c : cases) EXPECT_EQ(IvuTemplate::fill(c.text, c.slots), c.filled) << c.text;
    // Spoken severity lowercases but keeps surrounding spaces.
    EXPECT_EQ(IvuSpoken::severity(" HIGH"), " high");
    // Findings without a measured count select the uncounted template.
    EXPECT_EQ(IvuTemplateKinds::forReview(qevkit::HonestState::Kind::completeWithFindings, false),
              IvuTemplateKind::findingsUncounted);
}

TEST(VoiceCopy, TheSpokenCatalogue) {
    // The catalogue holds exactly 178 keys; wit variants of review lines are absent, and the
    // persona name comes from the shared localization.
    EXPECT_EQ(VoiceCopy::catalog().size(), 178u);
    EXPECT_EQ(VoiceCopy::text("qev.voice.persona.ivu.review.completeClean"),
              "{project}'s review is complete and clean. Nothing there needs you.");
    EXPECT_EQ(VoiceCopy::text("qev.voice.persona.ivu.review.completeClean.wit"), std::nullopt);
    EXPECT_EQ(VoiceCopy::text("qev.voice.persona.ivu.name"), qevkit::L10n::shared().assistantName());
    // Reason words ignore the exit code, so every sidecar exit reads the same.
    EXPECT_EQ(VoiceCopy::reasonWords(IvuUnavailable::sidecarExited(1)),
              VoiceCopy::reasonWords(IvuUnavailable::sidecarExited(2)));
    // Every persona's unmeasured lines say "not measured".
    for (const auto& [key, text] : VoiceCopy::catalog()) {
        if (key.ends_with(".review.neverOpened") || key.ends_with(".review.partiallyReviewed") ||
            key.ends_with(".unavailable.any")) {
            EXPECT_NE(qevkit::UnicodeText::lowercased(text).find("not measured"), std::string::npos) << key;
        }
    }
}

TEST(IvuVoiceCatalogue, FiftyFourVoicesWithTheirOrdinals) {
    // Labels are built from the id prefix and the voice's ordinal.
    ASSERT_EQ(IvuVoiceCatalogue::all().size(), 54u);
    EXPECT_EQ(IvuVoiceCatalogue::voice("af_heart")->label(), "American English \u00B7 female voice 1");
    EXPECT_EQ(IvuVoiceCatalogue::voice("am_adam")->ordinal, 9);
    EXPECT_EQ(IvuVoiceCatalogue::voice("bm_daniel")->ordinal, 4);
    EXPECT_EQ(IvuVoiceCatalogue::voice("pm_santa")->label(), "Brazilian Portuguese \u00B7 male voice 2");
    // Lookup is case-sensitive and the empty id is unknown.
    EXPECT_EQ(IvuVoiceCatalogue::voice("AF_HEART"), std::nullopt);
    EXPECT_EQ(IvuVoiceCatalogue::voice(""), std::nullopt);
    // canSpeak compares the language code exactly, so "en-US" fails even for a voice that speaks
    // "en".
    EXPECT_TRUE(IvuVoiceCatalogue::canSpeak("bf_emma", "en"));
    EXPECT_FALSE(IvuVoiceCatalogue::canSpeak("jf_alpha", "en"));
    EXPECT_FALSE(IvuVoiceCatalogue::canSpeak("af_heart", "en-US"));
    EXPECT_FALSE(IvuVoiceCatalogue::canSpeak("af_heart", "fr"));
    // Malformed ids are dropped: of these five only one is kept.
    EXPECT_EQ(IvuVoiceCatalogue::fromIds({"xf_a1", "ax_b1", "afxc", "af_", "af_ok"}).size(), 1u);
}

}  // namespace
}  // namespace ivukit
