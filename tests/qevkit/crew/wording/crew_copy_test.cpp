/*
 * Checks the English wording CrewCopy produces through the shared L10n: catalogue key prefixing;
 * role, department and refusal texts; day formatting per time zone; the full list of keys the crew
 * model shows; and a whole rendered seat brief. Each expectation compares finished English text,
 * so a catalogue edit surfaces here.
 */
#include "qevkit/crew/wording/crew_copy.h"

#include <set>

#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"

#include <gtest/gtest.h>

namespace qevkit::crew {
namespace {

TEST(CrewCopyTest, EnglishWords) {
    const L10n& l10n = L10n::shared();
    // catalogueKey prefixes a model key with "qev.".
    EXPECT_EQ(CrewCopy::catalogueKey("crew.brief.role"), "qev.crew.brief.role");
    EXPECT_EQ(CrewCopy::oracleName(l10n), "Dovava");
    EXPECT_EQ(CrewCopy::department(l10n, "engineering"), "Engineering");
    // department gives the same text for the lowercase key and for the already-capitalised name;
    // an empty name stays empty.
    EXPECT_EQ(CrewCopy::department(l10n, "Engineering"), "Engineering");
    EXPECT_EQ(CrewCopy::department(l10n, ""), "");
    EXPECT_EQ(CrewCopy::title(l10n, CompanyRole::incidentCommander), "Incident Commander");
    EXPECT_EQ(CrewCopy::charter(l10n, CompanyRole::cto), "Every finding no route sends to another seat.");
    // The failed refusal puts its numeric error into the sentence.
    EXPECT_EQ(CrewCopy::setAsideRefusal(l10n, {CrewStore::SetAsideRefusal::Kind::failed, 13}),
              "It was not moved: this computer refused the rename (error 13).");
    EXPECT_EQ(CrewCopy::setAsideRefusal(l10n, {CrewStore::SetAsideRefusal::Kind::targetExists, 0}),
              "It was not moved: a file with that name is already there.");
    EXPECT_EQ(CrewCopy::unreadable(l10n, {CrewStore::Unreadable::Kind::seatTampered, 0, 0, "cto"}),
              "The cto seat was edited: its fields no longer match its checksum.");
    // keys() lists the catalogue keys behind a text, not its English.
    EXPECT_EQ(CrewCopy::setAsideRefusalText({CrewStore::SetAsideRefusal::Kind::failed, 13}).keys(),
              std::vector<std::string>{"crew.setAside.refused.failed"});
    // Every role in kAllCompanyRoles needs an English title and charter rather than the fallback
    // sentence.
    for (CompanyRole role : kAllCompanyRoles) {
        EXPECT_NE(CrewCopy::title(l10n, role), "This text is missing in this language.");
        EXPECT_NE(CrewCopy::charter(l10n, role), "This text is missing in this language.");
    }
}

TEST(CrewCopyTest, DayIsTheAbbreviatedDateInTheGivenZone) {
    // 2026-03-04 23:30 UTC is already 5 March in Berlin.
    const auto when =
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{23} + std::chrono::minutes{30};
    EXPECT_EQ(CrewCopy::day(L10n::shared(), when, "UTC"), "Mar 4, 2026");
    // day formats one instant in the zone named by its third argument.
    EXPECT_EQ(CrewCopy::day(L10n::shared(), when, "Europe/Berlin"), "Mar 5, 2026");
}

TEST(CrewCopyTest, ModelKeysAreEveryKeyTheModelShowsAndAllHaveEnglishTexts) {
    const std::vector<std::string> keys = CrewCopy::modelKeys();
    // The count, uniqueness and four positions are pinned, so adding, dropping or reordering a
    // model key means updating these lines. Every key must resolve in the English floor table once
    // prefixed.
    EXPECT_EQ(keys.size(), 126u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(keys[0], "crew.role.cto.title");
    EXPECT_EQ(keys[1], "crew.role.cto.charter");
    EXPECT_EQ(keys[110], "crew.brief.section.role");
    EXPECT_EQ(keys.back(), "crew.brief.reportsTo.seat");
    for (const std::string& key : keys) EXPECT_TRUE(EnglishFloor::table().contains(CrewCopy::catalogueKey(key))) << key;
}

TEST(CrewCopyTest, ABriefReadsInEnglish) {
    // The brief takes its company line from its third argument, not from the words the crew was
    // drafted with.
    const Crew crew = RivuveRizare::draft({"oracle", "oracle"}, CrewSize::ten, 0, CrewNameBank::standard()).crew;
    const CrewSeat& cto = *crew.seat(CompanyRole::cto);
    const std::string text =
        ZiziveRevor::brief(cto, crew, {"Acme", "tools for bakers"}).render(CrewCopy::lookup(L10n::shared()));
    const std::string assistant = L10n::shared().assistantName();
    // The expected text is built from assistantName, so it follows the L10n assistant rather than
    // a fixed name.
    EXPECT_NE(text.find("## Reports to\n" + assistant + ", the chief of staff.\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("## What this seat owns\nEvery finding no route sends to another seat. A finding there lands "
                        "on this desk."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("## The company\nAcme, which builds this: tools for bakers"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("no network and no model of its own.")) << text;
}

}  // namespace
}  // namespace qevkit::crew
