// The picker's rows over the shipped personas, catalogue and words, and a
// real casting file in the test's home.
#include <gtest/gtest.h>

#include "ivukit/cast/rows/ivu_cast_rows.h"
#include "ivukit/cast/rows/ivu_quotes.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuCasting;
using ivukit::IvuCastPlacement;
using ivukit::IvuPersona;
namespace Rows = ivukit::IvuCastRows;
using Kind = Rows::Part::Kind;

// When text is given it is written into casting.json before the store is opened. Otherwise the
// store reads whatever the test home already holds.
std::shared_ptr<IvuCasting> rowsCasting(const std::optional<std::string>& text = std::nullopt) {
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    if (text) testsupport::writeFile(support + "/ivu/casting.json", *text);
    return IvuCasting::live(support);
}

// Dereferences the loaded result without checking it, so the shipped persona JSON must parse.
std::vector<IvuPersona> rowsPersonas() { return *ivukit::IvuPersonaDefaults::load(ivukit::IvuPersonaDefaults::json()); }

// The find result is dereferenced unchecked, so the id must be among the cards.
const Rows::PersonaCard& rowsCard(const std::vector<Rows::PersonaCard>& cards, const std::string& id) {
    return *std::ranges::find(cards, id, &Rows::PersonaCard::id);
}

std::vector<std::string> rowIds(const Rows::VoiceGroup& group) {
    std::vector<std::string> ids;
    for (const auto& row : group.rows) ids.push_back(row.id);
    return ids;
}

// The personaCards arguments, in order, are: personas, casting, in-use id, default id, picked,
// playing key and hear-off reason. No personas gives no cards. The "fresh" persona shows as Ruvov,
// with a voice split into gender and label parts and Hear enabled.
TEST(IvuCastRowsTest, CardsCarryNameTaglineGreetingVoiceAndHear) {
    const auto casting = rowsCasting();
    EXPECT_TRUE(Rows::personaCards({}, *casting, "ivu", "ivu", std::nullopt, std::nullopt, std::nullopt).empty());
    const auto cards =
        Rows::personaCards(rowsPersonas(), *casting, "ivu", "ivu", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(cards.size(), 14U);
    const auto& fresh = rowsCard(cards, "fresh");
    EXPECT_EQ(fresh.name, "Ruvov");
    EXPECT_EQ(fresh.tagline, "Quick, funny, twenty-two. Never guesses.");
    EXPECT_TRUE(fresh.greeting.has_value());
    EXPECT_EQ(fresh.voiceId, "af_jessica");
    EXPECT_EQ(fresh.voiceParts, (std::vector<Rows::Part>{{Kind::gender, "Female", true},
                                                         {Kind::label, "American English · voice 10", true}}));
    EXPECT_EQ(fresh.refused, std::nullopt);
    EXPECT_EQ(fresh.hear, (Rows::Part{Kind::hear, "Hear", true}));
    EXPECT_EQ(cards.front().name, "Chief of Staff");
}

// Each row gives the in-use id, the picked id, the card checked, its badge and its picked flag.
// The default in use reads "Default · in use", and another persona in use reads "In use". Picking
// the in-use persona keeps "In use" but still sets picked. A card that is neither in use nor
// picked has no badge.
TEST(IvuCastRowsTest, BadgesInUseDefaultAndPicked) {
    const auto casting = rowsCasting();
    const struct {
        const char* inUse;
        std::optional<std::string> picked;
        const char* id;
        std::optional<std::string> badge;
        bool picked_;
    } cases[] = {
        {"ivu", std::nullopt, "ivu", "Default · in use", false},
        {"noir", std::nullopt, "noir", "In use", false},
        {"noir", std::nullopt, "ivu", std::nullopt, false},
        {"noir", "verse", "verse", "Picked", true},
        {"noir", "noir", "noir", "In use", true},
        {"ivu", "verse", "kaos", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto cards =
            Rows::personaCards(rowsPersonas(), *casting, c.inUse, "ivu", c.picked, std::nullopt, std::nullopt);
        const auto& card = rowsCard(cards, c.id);
        EXPECT_EQ(card.badge, c.badge) << c.inUse << " " << c.id;
        EXPECT_EQ(card.picked, c.picked_) << c.inUse << " " << c.id;
    }
}

// Only the card whose persona key equals the playing key shows Stop. A stage key never matches a
// card. In the second call the hear-off reason also disables every card's Hear.
TEST(IvuCastRowsTest, HearFollowsThePlayingKeyAndHearingOff) {
    const auto casting = rowsCasting();
    auto cards = Rows::personaCards(rowsPersonas(), *casting, "ivu", "ivu", std::nullopt, Rows::personaKey("deadpan"),
                                    std::nullopt);
    for (const auto& card : cards) EXPECT_EQ(card.hear.text, card.id == "deadpan" ? "Stop" : "Hear") << card.id;
    cards = Rows::personaCards(rowsPersonas(), *casting, "ivu", "ivu", std::nullopt, Rows::stageKey("deadpan"),
                               std::string("off"));
    for (const auto& card : cards) {
        EXPECT_EQ(card.hear.text, "Hear");
        EXPECT_FALSE(card.hear.enabled);
    }
    EXPECT_EQ(Rows::personaKey("noir"), "persona:noir");
}

// The override names a voice the catalogue lacks. The card then shows no voice at all instead of
// the shipped one, explains the refusal, and disables Hear, while its name, tagline and greeting
// remain.
TEST(IvuCastRowsTest, ARefusedOverrideShowsNoVoiceAndNeverTheShippedOne) {
    const auto casting = rowsCasting(R"({"noir":{"en":{"speed":1,"voice":"xx_nobody"}}})");
    const auto cards =
        Rows::personaCards(rowsPersonas(), *casting, "ivu", "ivu", std::nullopt, std::nullopt, std::nullopt);
    const auto& noir = rowsCard(cards, "noir");
    EXPECT_EQ(noir.voiceId, std::nullopt);
    EXPECT_TRUE(noir.voiceParts.empty());
    EXPECT_EQ(noir.refused, "Its voice row in the casting file was refused, so Ivu shows its lines as text.");
    EXPECT_FALSE(noir.hear.enabled);
    EXPECT_EQ(noir.name, "Noir");
    EXPECT_TRUE(noir.tagline && noir.greeting);
}

// An unknown persona has no tagline. A casting notice appears only when the file is unreadable,
// not when it is absent or read.
TEST(IvuCastRowsTest, TaglinesAndCastingNotice) {
    EXPECT_EQ(Rows::tagline("vantor"), "Air-traffic calls. Short and clipped.");
    EXPECT_EQ(Rows::tagline("zed"), std::nullopt);
    using RK = IvuCasting::OverrideRead::Kind;
    EXPECT_EQ(Rows::castingNotice({RK::absent, {}}), std::nullopt);
    EXPECT_EQ(Rows::castingNotice({RK::read, {}}), std::nullopt);
    EXPECT_TRUE(Rows::castingNotice({RK::unreadable, {}}).has_value());
}

// Three groups are built: the two pinned voices first, then 15 female voices whose twelfth row is
// already British, then 13 male voices. Row ids carry a group prefix, so Jessica and Liam each
// appear in two groups under different ids. Since 15 + 13 = 28, this matches englishVoices().
TEST(IvuCastRowsTest, VoiceGroupsOfTheShippedCatalogue) {
    const auto groups = Rows::voiceGroups({});
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0].kind, Rows::GroupKind::pinned);
    EXPECT_EQ(rowIds(groups[0]), (std::vector<std::string>{"pinned:af_jessica", "pinned:am_liam"}));
    EXPECT_EQ(groups[0].title, "Ruvov's voices — girl or boy");
    EXPECT_EQ(groups[0].trailing, "pinned first");
    EXPECT_EQ(groups[1].rows.size(), 15U);
    EXPECT_EQ(groups[1].rows.front().voiceId, "af_heart");
    EXPECT_EQ(groups[1].rows[11].voiceId.substr(0, 3), "bf_");
    EXPECT_EQ(groups[1].trailing, "15 voices");
    EXPECT_EQ(groups[2].rows.size(), 13U);
    EXPECT_EQ(groups[2].rows.front().voiceId, "am_fenrir");
    EXPECT_EQ(groups[2].trailing, "13 voices");
    const auto femaleIds = rowIds(groups[1]);
    const auto maleIds = rowIds(groups[2]);
    EXPECT_NE(std::ranges::find(femaleIds, "female:af_jessica"), femaleIds.end());
    EXPECT_NE(std::ranges::find(maleIds, "male:am_liam"), maleIds.end());
    EXPECT_EQ(ivukit::IvuCastRows::englishVoices().size(), 28U);
}

// From the results, the context fields in order are: in-use af_heart, selected af_jessica, playing
// key "pinned:af_jessica", and hear-off. Selection goes by voice id, so both Jessica rows are
// selected. Playing goes by row id, so only the pinned one shows Stop. The in-use row puts its
// badge third, and Hear is always the last part.
TEST(IvuCastRowsTest, RowsFollowPlayingSelectedInUseAndHearingOff) {
    Rows::Context context{"af_heart", "af_jessica", "pinned:af_jessica", std::nullopt};
    auto groups = Rows::voiceGroups(context);
    const auto& pinnedJessica = groups[0].rows[0];
    EXPECT_TRUE(pinnedJessica.playing);
    EXPECT_EQ(pinnedJessica.parts.back(), (Rows::Part{Kind::hear, "Stop", true}));
    const auto femaleJessica = *std::ranges::find(groups[1].rows, "female:af_jessica", &Rows::VoiceRow::id);
    EXPECT_FALSE(femaleJessica.playing);
    EXPECT_EQ(femaleJessica.parts.back().text, "Hear");
    EXPECT_TRUE(pinnedJessica.selected && femaleJessica.selected);
    EXPECT_EQ(groups[1].rows[0].parts[2], (Rows::Part{Kind::badge, "In use", true}));
    context.hearOff = "off";
    groups = Rows::voiceGroups(context);
    for (const auto& group : groups) {
        EXPECT_EQ(group.hearOff, "off");
        for (const auto& row : group.rows) EXPECT_FALSE(row.parts.back().enabled);
    }
}

// Collapsed onboarding shows an extra in-use group only for a known voice that is not pinned.
// am_liam is already pinned and xx_nobody is unknown, so neither adds a group, while the
// non-English ff_siwis does. Expanding replaces the in-use group with the female and male groups.
// Settings always shows all three groups.
TEST(IvuCastRowsTest, FirstRunGroupsCollapsedShowPinnedAndInUseOnly) {
    const struct {
        std::optional<std::string> inUse;
        bool expanded;
        std::vector<std::string> kinds;
    } cases[] = {
        {"af_heart", false, {"pinned", "inUse"}},
        {"am_liam", false, {"pinned"}},
        {"xx_nobody", false, {"pinned"}},
        {"ff_siwis", false, {"pinned", "inUse"}},
        {"af_heart", true, {"pinned", "female", "male"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> kinds;
        const auto groups = Rows::groups({c.inUse, {}, {}, {}}, IvuCastPlacement::onboardingVoice, c.expanded);
        for (const auto& group : groups) kinds.emplace_back(Rows::raw(group.kind));
        EXPECT_EQ(kinds, c.kinds) << *c.inUse;
        if (kinds.size() == 2 && !c.expanded) {
            EXPECT_EQ(groups[1].rows[0].id, "inUse:" + *c.inUse);
        }
    }
    EXPECT_EQ(Rows::groups({"af_heart", {}, {}, {}}, IvuCastPlacement::settings, false).size(), 3U);
    EXPECT_EQ(Rows::allVoicesDisclosure(IvuCastPlacement::onboardingVoice), "All voices…");
    EXPECT_EQ(Rows::allVoicesDisclosure(IvuCastPlacement::settings), std::nullopt);
    EXPECT_EQ(Rows::groupKindFromRaw("inUse"), Rows::GroupKind::inUse);
    EXPECT_EQ(Rows::groupKindFromRaw("other"), std::nullopt);
}

// append adds the new ids after the existing ones, keeping their order.
TEST(IvuCastRowsTest, DrawnRowsAppendInOrder) {
    Rows::DrawnRows drawn{{"a"}};
    drawn.append({{"b", "c"}});
    EXPECT_EQ(drawn.ids, (std::vector<std::string>{"a", "b", "c"}));
}

// Quote marks follow the locale, and zh-Hans uses the curly English pair. Empty marks fall back to
// curly quotes, a missing closing mark falls back to the curly right quote, and spaces inside the
// text are kept.
TEST(IvuQuotesTest, TheLanguagesQuotationMarksOrCurlyOnes) {
    const struct {
        const char* locale;
        const char* quoted;
    } cases[] = {{"en", "\u201Chi\u201D"},
                 {"de", "\u201Ehi\u201C"},
                 {"fr", "\u00ABhi\u00BB"},
                 {"ja", "\u300Chi\u300D"},
                 {"zh-Hans", "\u201Chi\u201D"}};
    for (const auto& c : cases)
        EXPECT_EQ(ivukit::IvuQuotes::between("hi", ivukit::IvuQuotes::of(c.locale)), c.quoted) << c.locale;
    EXPECT_EQ(ivukit::IvuQuotes::between(" x ", {}), "\u201C x \u201D");
    EXPECT_EQ(ivukit::IvuQuotes::between("x", {"<", std::nullopt}), "<x\u201D");
}

}  // namespace
