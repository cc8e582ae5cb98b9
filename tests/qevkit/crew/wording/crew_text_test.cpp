/*
 * Checks CrewText, a key with named arguments that are either nested CrewText values or verbatim
 * strings. The tests cover how it renders through a lookup function, which catalogue keys it
 * reports, how equality and hashing treat the two argument kinds, and a real English render
 * through CrewCopy.
 */
#include "qevkit/crew/model/crew_text.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "qevkit/crew/wording/crew_copy.h"

namespace qevkit::crew {
namespace {

// Shows what the lookup was handed: "key(name=value;...)".
std::string crewTextEcho(std::string_view key, const std::map<std::string, std::string>& args) {
    // Writes the key, then each name=value; in the map's ascending name order, so nested renders
    // appear inline.
    std::string out(key);
    out += '(';
    for (const auto& [name, value] : args) out += name + "=" + value + ";";
    return out + ')';
}

// Holds a keyed title, a verbatim name that looks like a placeholder, and a keyed department whose
// own arguments are given as z then a.
CrewText crewTextSample() {
    using A = CrewText::Argument;
    return CrewText(
        "crew.brief.role",
        {{"title", A::keyed(CrewText("crew.role.cto.title"))},
         {"name", A::verbatim("{{title}} Ada")},
         {"department",
          A::keyed(CrewText("outer", {{"z", A::keyed(CrewText("z.key"))}, {"a", A::keyed(CrewText("a.key"))}}))}});
}

TEST(CrewTextTest, RendersNestedArgumentsThroughTheGivenLookup) {
    EXPECT_EQ(CrewText("crew.oracleName").rendered(crewTextEcho), "crew.oracleName()");
    EXPECT_EQ(CrewText("crew.oracleName").keys(), std::vector<std::string>{"crew.oracleName"});
    // Nested texts render first and are passed in as values. z and a come back as a then z, and
    // "{{title}} Ada" is passed through unfilled.
    EXPECT_EQ(crewTextSample().rendered(crewTextEcho),
              "crew.brief.role(department=outer(a=a.key();z=z.key(););name={{title}} Ada;"
              "title=crew.role.cto.title();)");
    // Argument names ascending, depth first; a verbatim argument adds no key.
    EXPECT_EQ(crewTextSample().keys(),
              (std::vector<std::string>{"crew.brief.role", "outer", "a.key", "z.key", "crew.role.cto.title"}));
}

TEST(CrewTextTest, EqualityAndHashingCoverCaseAndPayload) {
    using A = CrewText::Argument;
    const CrewText keyed("k", {{"x", A::keyed(CrewText("v"))}});
    const CrewText verbatim("k", {{"x", A::verbatim("v")}});
    EXPECT_EQ(crewTextSample(), crewTextSample());
    // The same key and payload, once keyed and once verbatim, are different values.
    EXPECT_NE(keyed, verbatim);
    EXPECT_NE(CrewText("k"), CrewText("j"));
    const std::unordered_set<CrewText> set = {keyed, verbatim, crewTextSample(), crewTextSample()};
    // The two equal samples collapse into one entry, leaving three.
    EXPECT_EQ(set.size(), 3u);
}

TEST(CrewTextTest, RendersInEnglishThroughTheLocalisation) {
    using A = CrewText::Argument;
    const L10n& l10n = L10n::shared();
    // The verbatim name keeps its braces; the title is looked up.
    const CrewText role("crew.brief.role", {{"name", A::verbatim("{{x}} Ada")},
                                            {"title", A::keyed(CrewText("crew.role.cto.title"))},
                                            {"department", A::keyed(CrewText("crew.department.engineering"))}});
    EXPECT_EQ(CrewCopy::text(l10n, role), "{{x}} Ada holds the Head of Engineering seat in Engineering.");
}

}  // namespace
}  // namespace qevkit::crew
