/*
 * Tests the microphone readiness check, which combines build descriptions, desktop grants and a
 * locale into one verdict, along with its English wording. It also tests the language helper that
 * turns a language into a listening locale and reports application language changes on a
 * scheduler.
 */
#include "ivukit/voice/readiness/ivu_mic_readiness.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/scheduler.h"

#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

TEST(IvuMicReadiness, TheFirstRuleThatAppliesDecides) {
    const nlohmann::json described = IvuMicReadinesses::buildDescriptions();
    const nlohmann::json granted = IvuMicReadinesses::desktopGrants(true);
    // Three copies of the valid descriptions, each breaking one rule: a blank microphone
    // description, a number where the speech description should be a string, and a missing key.
    nlohmann::json blank = described;
    blank["microphoneUsage"] = "   ";
    nlohmann::json numbered = described;
    numbered["speechRecognitionUsage"] = 7;
    nlohmann::json oneMissing = described;
    oneMissing.erase("microphoneUsage");
    struct Case {
        const char* name;
        std::optional<nlohmann::json> descriptions;
        std::optional<nlohmann::json> grants;
        std::string locale;
        IvuMicReadiness readiness;
    };
    // The locale is checked first: "de" fails as a language even with empty grants. US English
    // passes in any case and with either separator, but en-GB does not. A grant must be the
    // boolean true, since the string "true" fails. Grant failures and description failures all
    // give needsSignedBuild.
    const Case cases[] = {
        {"all present", described, granted, "en-US", IvuMicReadiness::ready},
        {"underscore, any case", described, granted, "EN_us", IvuMicReadiness::ready},
        {"British English", described, granted, "en-GB", IvuMicReadiness::unsupportedLanguage},
        {"language before grants", described, nlohmann::json::object(), "de", IvuMicReadiness::unsupportedLanguage},
        {"no device", described, IvuMicReadinesses::desktopGrants(false), "en-US", IvuMicReadiness::needsSignedBuild},
        {"grant as a string", described, nlohmann::json{{"audio-input", "true"}}, "en-US",
         IvuMicReadiness::needsSignedBuild},
        {"no grants", described, std::nullopt, "en-US", IvuMicReadiness::needsSignedBuild},
        {"empty grants", described, nlohmann::json::object(), "en-US", IvuMicReadiness::needsSignedBuild},
        {"blank description", blank, granted, "en-US", IvuMicReadiness::needsSignedBuild},
        {"description not a string", numbered, granted, "en-US", IvuMicReadiness::needsSignedBuild},
        {"description missing", oneMissing, granted, "en-US", IvuMicReadiness::needsSignedBuild},
        {"no descriptions", std::nullopt, granted, "en-US", IvuMicReadiness::needsSignedBuild},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IvuMicReadinesses::check(c.descriptions, c.grants, c.locale), c.readiness) << c.name;
}

TEST(IvuMicReadiness, TheLineForNoMicrophoneIsWorded) {
    const qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en};
    EXPECT_EQ(IvuMicReadinesses::needsSignedBuildLine(l10n), "No microphone could be opened on this computer");
}

TEST(IvuLanguage, EnglishListensInUSEnglishAndOtherLanguagesStayAsTheyAre) {
    // Any English tag becomes en-US, whatever the region or case, and other tags pass through
    // unchanged. This is why "en-GB" is ready in the consent test while the raw check refuses it.
    EXPECT_EQ(IvuLanguage::listeningLocale("en"), "en-US");
    EXPECT_EQ(IvuLanguage::listeningLocale("EN-gb"), "en-US");
    EXPECT_EQ(IvuLanguage::listeningLocale("es"), "es");
    EXPECT_EQ(IvuLanguage::listeningLocale("zh-Hans"), "zh-Hans");
}

TEST(IvuLanguage, FollowsTheApplicationLanguageWhileAskedTo) {
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en};
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    EXPECT_EQ(IvuLanguage::listeningLocale(l10n), "en-US");
    std::vector<std::string> seen;
    // The callback's return value decides whether observing continues. The first call leaves seen
    // at size 1 and returns true; the second leaves size 2 and returns false, so the later switch
    // back to English is never recorded.
    IvuLanguage::observe(l10n, scheduler, [&seen, &l10n] {
        seen.push_back(IvuLanguage::current(l10n));
        return seen.size() < 2;
    });
    // A tone change followed by a locale change yields a single callback, which reports "de".
    l10n.setTone(qevkit::Tone::vibe);
    l10n.setLocale(qevkit::AppLocale::de);
    EXPECT_TRUE(seen.empty());  // told on the scheduler's thread
    scheduler->runDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"de"}));
    EXPECT_EQ(IvuLanguage::listeningLocale(l10n), "de");
    l10n.setLocale(qevkit::AppLocale::zhHans);
    scheduler->runDue();
    l10n.setLocale(qevkit::AppLocale::en);
    scheduler->runDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"de", "zh-Hans"}));
}

}  // namespace
}  // namespace ivukit
