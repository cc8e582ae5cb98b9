// The accounts card's and the engine form's wording: free tiers, numbers
// and dates in the language's format, ports in plain digits, byte sizes.
#include <gtest/gtest.h>

#include "ivukit/engineform/copy/zephra_ai_connect_copy.h"
#include "ivukit/engineform/copy/zephra_ai_form_copy.h"

namespace {

namespace ConnectCopy = ivukit::ZephraAIConnectCopy;
namespace FormCopy = ivukit::ZephraAIFormCopy;
using qevkit::ZephraAIFreeTier;

TEST(ZephraAIConnectCopyTest, EachFreeTierHasItsBadgeAndLine) {
    // The expected lines take the measured date from the code itself, so this table does not
    // depend on the exact date text, which the next test pins.
    const std::string day = ConnectCopy::measuredDate();
    const struct {
        std::optional<ZephraAIFreeTier> tier;
        std::optional<std::string> badge;
        std::string line;
    } cases[] = {
        {std::nullopt, std::nullopt, "Your own key, your own money — this provider states no free tier."},
        {ZephraAIFreeTier{ZephraAIFreeTier::Free{20, 1000}}, "Free",
         "20 requests a minute · 1,000 a day on free models (the provider’s own numbers, " + day + ")."},
        {ZephraAIFreeTier{ZephraAIFreeTier::FreeLimitsInConsole{true}}, "Free", ConnectCopy::freeInConsole()},
        {ZephraAIFreeTier{ZephraAIFreeTier::MonthlyCredit{10}}, "Free credit",
         "0.10 US dollars of credit a month for free accounts (the provider, " + day + ")."},
        {ZephraAIFreeTier{ZephraAIFreeTier::Trial{5, 30}}, "Trial",
         "5 US dollars of credit for 30 days — a trial, not a free tier (the provider, " + day + ")."},
        {ZephraAIFreeTier{ZephraAIFreeTier::EvaluationOnly{}}, "Free for testing",
         "The provider’s terms: testing and evaluation only, not production (the provider, " + day + ")."},
    };
    for (const auto& c : cases) {
        const auto free = ConnectCopy::free(c.tier);
        // The line text is streamed as the failure label because several cases share a badge.
        EXPECT_EQ(free.badge, c.badge) << c.line;
        EXPECT_EQ(free.line, c.line);
    }
    EXPECT_NE(ConnectCopy::freeCredit(150).find("1.50 US dollars"), std::string::npos);
}

// Etc/GMT+12 is twelve hours behind UTC and Pacific/Kiritimati fourteen hours ahead, so one fixed
// instant falls on different local days there; the same text in all three zones shows the date is
// not taken from local time.
TEST(ZephraAIConnectCopyTest, TheMeasuredDayIsTheSameDayInEveryZone) {
    for (const char* zone : {"Etc/GMT+12", "Pacific/Kiritimati", "UTC"}) {
        // Overwrite is 1, and tzset follows so the C library rereads TZ; without tzset the earlier
        // zone could stay in effect.
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(ConnectCopy::measuredDate(), "Sep 24, 2026") << zone;
    }
    // Removing TZ and calling tzset again returns the process to its default zone for the tests
    // that follow.
    unsetenv("TZ");
    tzset();
}

TEST(ZephraAIConnectCopyTest, TextsNameThisComputerAndItsKeyring) {
    EXPECT_EQ(ConnectCopy::checking(), "checking the keyring…");
    EXPECT_EQ(ConnectCopy::outcomeDisconnectFailed(),
              "The keyring didn’t let this computer remove it — it is still saved here.");
    EXPECT_EQ(FormCopy::familyLocal(), "ZephraAI Local — on this computer");
    EXPECT_EQ(FormCopy::localityRemote(), "runs off this computer · refused");
    EXPECT_EQ(ConnectCopy::cancelSignIn(), "Cancel sign-in");
}

// Ports keep plain digits, so 11434 is not grouped as "11,434", unlike the request counts above.
TEST(ZephraAIFormCopyTest, PortsAreShownInPlainDigits) {
    EXPECT_EQ(FormCopy::running(11434), "running · port 11434");
    EXPECT_EQ(FormCopy::notRunning(11434), "not running · port 11434");
    EXPECT_EQ(FormCopy::customServer(11434), "A server on this computer · port 11434");
}

// Sizes are decimal: 4,700,000,000 bytes reads "4.7 GB", 815,000,000 stays "815 MB", 500,000 reads
// "0.5 MB", and zero still prints one decimal as "0.0 MB".
TEST(ZephraAIFormCopyTest, ByteSizesAreMegabytesOrGigabytes) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{4'700'000'000, "4.7 GB"}, {500'000, "0.5 MB"}, {815'000'000, "815 MB"}, {0, "0.0 MB"}};
    for (const auto& c : cases) EXPECT_EQ(FormCopy::bytes(c.bytes), c.text) << c.bytes;
}

// consentOffReviews takes a project name but its text does not contain it, consentOn places the
// project before the provider, and keyNotSavedError appends the reason after a colon.
TEST(ZephraAIFormCopyTest, FilledTextsTakeTheirArguments) {
    EXPECT_EQ(FormCopy::consentOffReviews("alpha"), "Off — reviewed by ZephraAI Local; nothing leaves this computer");
    EXPECT_EQ(FormCopy::consentOn("alpha", "Groq"), "On — alpha goes to Groq with your key");
    EXPECT_EQ(FormCopy::keyNotSavedError("locked"), "The key was not saved: locked");
}

}  // namespace
