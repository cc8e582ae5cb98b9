// The notifications tab's widgets over a real hub: every control by its
// name, a click written through to the preferences file and the defaults,
// and the quiet-hours rows appearing with the switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimeEdit>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/notifications/policy/notification_preferences.h"
#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "vantorel/screens/settings/notifications_settings_pane.h"

namespace {

using qevkit::NotificationKind;

// Builds the pane over a hub-made state and checks that each control exists by name, then that
// clicks reach the preferences file or the defaults.
TEST(NotificationsSettingsPaneView, ClicksAreWrittenThroughAtOnce) {
    hubtest::Hub hub;
    auto& state = hub.make();
    vantorel::NotificationsSettingsPane pane(state);
    pane.resize(960, 900);
    pane.show();
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    auto find = [&](const char* name) { return pane.findChild<QWidget*>(name); };
    for (const char* raw : {"findingHigh", "findingMed", "findingLow", "reviewIncomplete", "laneBus", "bylawDrift",
                            "spend", "team", "ivu"})
        EXPECT_TRUE(find((std::string("settings-notify-") + raw).c_str())) << raw;
    // The spend kind offers no alert choice, so its alert radio is disabled.
    EXPECT_FALSE(pane.findChild<QRadioButton*>("settings-notify-spend-alert")->isEnabled());
    // Only a kind set to alert gets a sound checkbox: findingHigh has one from the start,
    // findingMed does not yet.
    EXPECT_TRUE(find("settings-notify-findingHigh-sound"));
    EXPECT_FALSE(find("settings-notify-findingMed-sound"));
    EXPECT_TRUE(find("settings-notify-reset"));
    EXPECT_TRUE(find("settings-notify-digest-window"));
    EXPECT_TRUE(find("settings-notify-tone"));
    EXPECT_TRUE(find("settings-notify-projects-none"));
    EXPECT_FALSE(find("settings-notify-quiet-from"));

    pane.findChild<QRadioButton*>("settings-notify-findingMed-alert")->click();
    // The preference is read back from the file right after the click, so the click must already
    // have been written.
    EXPECT_EQ(qevkit::NotificationPreferences::read(support).value.preference(NotificationKind::findingMed).delivery,
              qevkit::NotificationDelivery::alert);
    // The sound checkbox for findingMed appears only after the pane rebuilds, so the check waits
    // for it.
    EXPECT_TRUE(hubtest::waitUntil([&] { return pane.findChild<QCheckBox*>("settings-notify-findingMed-sound"); }));

    pane.findChild<QRadioButton*>("settings-notify-bylawDrift-off")->click();
    // The bylaw drift switch is stored in the app defaults under "bylawDriftAlerts", not in the
    // preferences file.
    EXPECT_EQ(state.context().defaults.boolean("bylawDriftAlerts"), false);

    pane.findChild<QCheckBox*>("settings-notify-quiet-hours")->setChecked(true);
    QTimeEdit* from = nullptr;
    // The quiet-hours rows are built only after the switch is on, so the check waits for the
    // "from" field to appear.
    ASSERT_TRUE(hubtest::waitUntil([&] { return (from = pane.findChild<QTimeEdit*>("settings-notify-quiet-from")); }));
    // Quiet hours start out from 22:00 to 08:00.
    EXPECT_EQ(from->time(), QTime(22, 0));
    EXPECT_EQ(pane.findChild<QTimeEdit*>("settings-notify-quiet-to")->time(), QTime(8, 0));
    pane.findChild<QTimeEdit*>("settings-notify-quiet-to")->setTime(QTime(7, 30));
    // The end time is stored as minutes after midnight: 7:30 gives 7 × 60 + 30 = 450.
    EXPECT_EQ(qevkit::NotificationPreferences::read(support).value.quietHours.endMinute, 450);
    EXPECT_TRUE(qevkit::NotificationPreferences::read(support).value.quietHours.enabled);
}

}  // namespace
