// Persona names, the panel's persona list and voice lines, over the shipped
// table, catalogue and words.
#include <gtest/gtest.h>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"

namespace {

using ivukit::IvuOnboardingPort;
using ivukit::IvuPersona;
using ivukit::OnboardingVoiceLine;
namespace IvuPanelCopy = ivukit::IvuPanelCopy;

// The expected list is the shipped table's order, one name per entry that personas() returns.
// Reordering or renaming a persona there breaks this test.
TEST(IvuPanelCopyTest, NamesEveryShippedPersonaInTableOrder) {
    std::vector<std::string> names;
    for (const IvuPersona& persona : IvuPanelCopy::personas()) names.push_back(IvuPanelCopy::name(persona));
    EXPECT_EQ(names, (std::vector<std::string>{"Chief of Staff", "Sentinel", "Counsel", "Vantor", "On-Call", "Mentor",
                                               "Deadpan", "KAOS", "Big Brother", "Indie", "Sportscaster", "Verse",
                                               "Noir", "Ruvov"}));
}

// The cases show how an id becomes a name. Hyphens and spaces both start a new word, and "sHOUT"
// becomes "Shout", so each word keeps only its first letter upper case. An empty id gives an empty
// name rather than a placeholder.
TEST(IvuPanelCopyTest, AnUnknownPersonaGoesByItsIdTitleCased) {
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"zed", "Zed"}, {"on-call", "On-Call"}, {"big brother", "Big Brother"}, {"sHOUT", "Shout"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(IvuPanelCopy::name(IvuPersona::withId(c.id)), c.name) << c.id;
}

// The address comparison shows that personas() hands back the same object on every call rather
// than building a new list. The last check shows that a table text that cannot be read falls back
// to a one-entry list holding the "ivu" persona, which is why the list is never empty.
TEST(IvuPanelCopyTest, TheListIsMadeOnceAndNeverEmpty) {
    EXPECT_EQ(&IvuPanelCopy::personas(), &IvuPanelCopy::personas());
    EXPECT_EQ(IvuPanelCopy::personas().size(), 14U);
    EXPECT_EQ(ivukit::IvuPersonaDefaults::panelPersonas("not a table"),
              std::vector<IvuPersona>{IvuPersona::withId("ivu")});
}

// The second half of each line joins a language and "voice N" with a middle dot. An id the
// catalogue does not know, and the empty id, give no line at all rather than a partial one.
TEST(IvuOnboardingPortTest, NamesAVoiceByGenderLanguageAndOrdinal) {
    EXPECT_EQ(IvuOnboardingPort::line("af_heart"), (OnboardingVoiceLine{"Female", "American English · voice 1"}));
    EXPECT_EQ(IvuOnboardingPort::line("am_liam"), (OnboardingVoiceLine{"Male", "American English · voice 6"}));
    EXPECT_EQ(IvuOnboardingPort::line("bf_alice"), (OnboardingVoiceLine{"Female", "British English · voice 3"}));
    EXPECT_EQ(IvuOnboardingPort::line("xx_nobody"), std::nullopt);
    EXPECT_EQ(IvuOnboardingPort::line(""), std::nullopt);
}

}  // namespace
