/*
 * Tests the consent gate in front of the microphone: readiness decides whether a press may ask at
 * all, agreeing starts listening, a dismissed question is asked again, and a press while live
 * stops. ConsentEars gives the consent four callbacks over plain fields: whether it is listening,
 * whether a speech input exists, start and stop. Start and stop count calls and flip the live flag
 * the first callback reports.
 */
#include "ivukit/voice/readiness/ivu_mic_consent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ivukit/voice/readiness/ivu_mic_readiness.h"

namespace {

using ivukit::IvuMicConsent;
using ivukit::IvuMicReadiness;

struct ConsentEars {
    bool live = false;
    bool input = true;
    int starts = 0;
    int stops = 0;
    // Start and stop set live, so the next press sees the new state and either stops or starts.
    IvuMicConsent consent{{[this] { return live; }, [this] { return input; },
                           [this] {
                               ++starts;
                               live = true;
                           },
                           [this] {
                               ++stops;
                               live = false;
                           }}};
};

}  // namespace

TEST(IvuMicConsent, ReadinessOnThisDesktopComesFromTheLanguageAndTheInputDevice) {
    namespace R = ivukit::IvuMicReadinesses;
    const struct {
        const char* language;
        bool device;
        IvuMicReadiness readiness;
    } cases[] = {
        {"en", true, IvuMicReadiness::ready},
        {"en_US.UTF-8", true, IvuMicReadiness::ready},
        {"en-GB", true, IvuMicReadiness::ready},
        {"de", true, IvuMicReadiness::unsupportedLanguage},
        {"de_DE.UTF-8", false, IvuMicReadiness::unsupportedLanguage},
        {"en", false, IvuMicReadiness::needsSignedBuild},
    };
    for (const auto& c : cases) {
        // Readiness comes from the bundled descriptions, the desktop grants for the device flag
        // and the listening locale. German is unsupported even with no device, and English with no
        // device needs a signed build.
        const auto readiness = R::check(R::buildDescriptions(), R::desktopGrants(c.device),
                                        ivukit::IvuLanguage::listeningLocale(c.language));
        EXPECT_EQ(readiness, c.readiness) << c.language << " " << c.device;
        ConsentEars ears;
        ears.consent.setReadiness(readiness);
        // Pressing never starts here, because consent has not been given yet.
        ears.consent.press();
        // Only a ready microphone asks.
        EXPECT_EQ(ears.consent.askingConsent(), readiness == IvuMicReadiness::ready) << c.language;
        EXPECT_EQ(ears.starts, 0);
    }
}

TEST(IvuMicConsent, TheFirstPressAsksAgreeingStartsADismissedQuestionAsksAgain) {
    ConsentEars ears;
    // A new consent begins as needsSignedBuild. setReadiness returns true only when the value
    // changes, so repeating ready returns false.
    EXPECT_EQ(ears.consent.readiness(), IvuMicReadiness::needsSignedBuild);
    EXPECT_TRUE(ears.consent.setReadiness(IvuMicReadiness::ready));
    EXPECT_FALSE(ears.consent.setReadiness(IvuMicReadiness::ready));

    ears.consent.press();
    EXPECT_TRUE(ears.consent.askingConsent());
    EXPECT_EQ(ears.starts, 0);
    // Dismissing closes the question without consent, so the next press asks again.
    ears.consent.dismiss();
    EXPECT_FALSE(ears.consent.askingConsent());
    EXPECT_FALSE(ears.consent.consented());

    ears.consent.press();
    EXPECT_TRUE(ears.consent.askingConsent());
    // Agreeing clears an error set while asking, records consent and starts once.
    ears.consent.setError("Listening is off");
    ears.consent.agree();
    EXPECT_TRUE(ears.consent.consented());
    EXPECT_FALSE(ears.consent.askingConsent());
    EXPECT_EQ(ears.starts, 1);
    EXPECT_FALSE(ears.consent.error());

    // A live microphone closes on the next press; then it opens without asking.
    ears.consent.press();
    EXPECT_EQ(ears.stops, 1);
    ears.consent.press();
    EXPECT_EQ(ears.starts, 2);
    EXPECT_FALSE(ears.consent.askingConsent());
}

TEST(IvuMicConsent, WithoutASpeechInputThePressDoesNothing) {
    ConsentEars ears;
    // With no speech input a press asks nothing, and agree without a question starts nothing.
    ears.input = false;
    ears.consent.setReadiness(IvuMicReadiness::ready);
    ears.consent.press();
    EXPECT_FALSE(ears.consent.askingConsent());
    ears.consent.agree();
    EXPECT_EQ(ears.starts, 0);
}
