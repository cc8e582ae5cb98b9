#include <gtest/gtest.h>

#include <map>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/bylaw/crew/crew_bylaw_block.h"

namespace {

using qevkit::CrewSeat;
namespace Crew = qevkit::CrewBylawBlock;
using Kind = Crew::Refusal::Kind;

// The roster's words for two roles; "ghost" is no role of the catalogue.
Crew::Wording wording() {
    static const std::map<std::string, std::string, std::less<>> words{
        {"crew.role.cto.title", "Head of Engineering"},
        {"crew.role.cto.charter", "Every finding no route sends to another seat."},
        {"crew.role.devops.title", "Platform Lead"},
        {"crew.role.devops.charter", "Builds, deploys and the pipeline."},
        {"crew.role.ciso.charter", "Security findings."},
    };
    Crew::Wording w;
    w.words = [](std::string_view key) -> std::optional<std::string> {
        auto it = words.find(key);
        if (it == words.end()) return std::nullopt;
        return it->second;
    };
    w.isCatalogueRole = [](std::string_view id) { return id == "cto" || id == "devops" || id == "ciso"; };
    return w;
}

TEST(CrewBylawBlock, OneSeatBuildsTheHeadingAndItsLine) {
    const auto outcome = Crew::build({{"cto", "  Orbit\t", "crew.role.cto.title"}}, wording(), "Ivu");
    ASSERT_TRUE(outcome.blockText());
    EXPECT_EQ(*outcome.blockText(),
              "<!-- BEGIN VANTOREL_CREW -->\n"
              "## Your Crew\n"
              "\n"
              "Every finding from the independent Review panel has one Owner: a seat below. A seat owns findings; it "
              "never acts,\n"
              "and it did not review the code. A finding no seat here owns is on the desk of Ivu, the chief of staff. "
              "Refreshed\n"
              "each time Vantorel installs the bylaw.\n"
              "\n"
              "- Orbit \u00B7 Head of Engineering \u00B7 Every finding no route sends to another seat.\n"
              "<!-- END VANTOREL_CREW -->");
}

TEST(CrewBylawBlock, EdgeCases) {
    using Outcome = Crew::Outcome;
    auto refused = [](std::string seat, Kind kind, std::string detail = {}) {
        return Outcome{Outcome::Refused{std::move(seat), {kind, std::move(detail)}}};
    };
    struct Case {
        const char* name;
        std::vector<CrewSeat> seats;
        std::string assistant;
        Outcome expected;
    };
    const Case cases[] = {
        {"nobody on duty", {}, "Ivu", Outcome{Outcome::NobodyOnDuty{}}},
        {"assistant named after a model",
         {{"cto", "Orbit", "crew.role.cto.title"}},
         "Claude",
         refused("", Kind::providerName, "claude")},
        {"tab in the name", {{"cto", "Or\tbit", "crew.role.cto.title"}}, "Ivu", refused("cto", Kind::notPlainText)},
        {"line break in the name",
         {{"cto", "Or\nbit", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::notPlainText)},
        {"name of spaces only", {{"cto", "   ", "crew.role.cto.title"}}, "Ivu", refused("cto", Kind::notPlainText)},
        {"at sign in the name",
         {{"cto", "orbit@home", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::pathOrAddress)},
        {"path in the name",
         {{"cto", "see docs/notes.md", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::pathOrAddress)},
        {"link in the name", {{"cto", "Orbit example.com", "crew.role.cto.title"}}, "Ivu", refused("cto", Kind::link)},
        {"model in the name",
         {{"cto", "GPT4o Orbit", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::providerName, "gpt")},
        {"provider outside the model list",
         {{"cto", "Grok Lead", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::providerName, "grok")},
        {"comment marker", {{"cto", "Orbit -->", "crew.role.cto.title"}}, "Ivu", refused("cto", Kind::notPlainText)},
        {"direction override",
         {{"cto", "Orb\u202Eit", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::notPlainText)},
        {"secret in the name",
         {{"cto", "Orbit ghp_abcdefghijklmnopqrstuvwxyz0123456789", "crew.role.cto.title"}},
         "Ivu",
         refused("cto", Kind::secret)},
        {"not a catalogue role, before its words",
         {{"ghost", "Casper", "crew.role.nothing.title"}},
         "Ivu",
         refused("ghost", Kind::notInCatalogue)},
        {"title key without words",
         {{"ciso", "Shield", "crew.role.ciso.title"}},
         "Ivu",
         refused("ciso", Kind::noWords, "crew.role.ciso.title")},
        {"the first refusal ends the build",
         {{"cto", "Orbit", "crew.role.cto.title"},
          {"devops", "x@y", "crew.role.devops.title"},
          {"ghost", "Casper", "t"}},
         "Ivu",
         refused("devops", Kind::pathOrAddress)},
    };
    for (const Case& c : cases) EXPECT_EQ(Crew::build(c.seats, wording(), c.assistant), c.expected) << c.name;
}

TEST(CrewBylawBlock, Placement) {
    const std::string bylaw = qevkit::BylawService::markerBlock("Law", "1", "h");
    const std::string crew = "<!-- BEGIN VANTOREL_CREW -->\nnew\n<!-- END VANTOREL_CREW -->";
    const std::string old = "<!-- BEGIN VANTOREL_CREW -->\nold\n<!-- END VANTOREL_CREW -->";
    struct Case {
        const char* name;
        std::optional<std::string> block;
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"placed after the bylaw", crew, "top\n" + bylaw + "\ntail\n", "top\n" + bylaw + "\n\n" + crew + "\ntail\n"},
        {"two crew blocks become one", crew, bylaw + "\n\n" + old + "\n " + old + "\nrest",
         bylaw + "\n\n" + crew + "\nrest"},
        {"removed with white space before it", std::nullopt, bylaw + "\n\n" + old + "\n", bylaw + "\n"},
        {"begin without end", crew, bylaw + "\n<!-- BEGIN VANTOREL_CREW -->\nopen", std::nullopt},
        {"begin inside begin", crew,
         bylaw + "\n<!-- BEGIN VANTOREL_CREW -->\n<!-- BEGIN VANTOREL_CREW -->\n<!-- END VANTOREL_CREW -->",
         std::nullopt},
        {"no bylaw block leaves a crew block alone", crew, old + "\n", old + "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Crew::placed(c.block, c.text), c.expected) << c.name;
    const std::string once = *Crew::placed(crew, bylaw + "\n");
    EXPECT_EQ(Crew::placed(crew, once), once);
}

}  // namespace
