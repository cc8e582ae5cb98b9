/*
 * Checks that UpdateSettings reads and writes through the defaults store it is given, so a value
 * set directly in the InMemoryDefaults shows through the settings object at once. A missing or
 * wrongly typed value is expected to read as its default: automatic checks and installs on, no
 * last check and no failed install.
 */
#include <gtest/gtest.h>

#include "appupdate/updater/controller/update_settings.h"
#include "support/test_clock.h"

namespace {

using appupdate::InstallRefusal;
using appupdate::UpdateSettings;

TEST(UpdateSettings, DefaultsAndMistypedValues) {
    qevkit::InMemoryDefaults defaults;
    UpdateSettings settings(defaults);
    EXPECT_TRUE(settings.automaticChecks());
    EXPECT_TRUE(settings.automaticInstall());
    EXPECT_FALSE(settings.lastCheck());
    EXPECT_FALSE(settings.failedInstall());
    // The string "no" is not a boolean, so the value is expected to be ignored and the default of
    // true to hold.
    defaults.set(UpdateSettings::automaticChecksKey, "no");
    EXPECT_TRUE(settings.automaticChecks());
    settings.setAutomaticInstall(false);
    EXPECT_FALSE(settings.automaticInstall());
    settings.setLastCheck(testsupport::kNow);
    EXPECT_EQ(settings.lastCheck(), testsupport::kNow);
    settings.setLastCheck(std::nullopt);
    // Clearing the last check with nullopt is expected to remove the key, not to store a null.
    EXPECT_FALSE(defaults.value(UpdateSettings::lastCheckKey));
    // With no last check recorded, a check is due at once, whatever the interval.
    EXPECT_TRUE(UpdateSettings::isDue(settings.lastCheck(), testsupport::kNow, 60));
}

TEST(UpdateSettings, FailedInstallRoundTripsAndUnreadableReadsAsNone) {
    qevkit::InMemoryDefaults defaults;
    UpdateSettings settings(defaults);
    const UpdateSettings::FailedInstall record{"2.0",
                                               InstallRefusal::of(InstallRefusal::Kind::rolledBack, "version:-")};
    settings.setFailedInstall(record);
    EXPECT_EQ(settings.failedInstall(), record);
    // A stored value that is not an object reads as no record rather than as an error.
    defaults.set(UpdateSettings::failedInstallKey, "not a record");
    EXPECT_FALSE(settings.failedInstall());
    // A refusal naming an unknown case makes the whole record unreadable, even though its version
    // reads.
    defaults.set(UpdateSettings::failedInstallKey, {{"version", "2.0"}, {"refusal", {{"noSuchCase", {}}}}});
    EXPECT_FALSE(settings.failedInstall());
}

}  // namespace
