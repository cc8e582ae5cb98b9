// The notifications tab's model over a real support folder: what it shows
// for a missing or unusable file, the save step, the drift switch in the
// defaults, reset, overrides, quiet hours and the tone, each read back the
// way the notification desk reads the file.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_tone.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/settings/notifications/notifications_pane_model.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

namespace fs = std::filesystem;
using Delivery = NotificationDelivery;
using Kind = NotificationKind;

// Each test starts with empty in-memory defaults, an empty standing map and an English L10n, over
// the test environment's support folder.
class NotificationsPaneModelTest : public ::testing::Test {
protected:
    NotificationsPaneModel make(const std::string& folder) {
        // The lambda captures this and returns standing when it is called, so conditions added
        // after make are still seen.
        return NotificationsPaneModel({folder, defaults, [this] { return standing; }, l10n});
    }
    // Reads the file the way the notification desk does and keeps only .value, so the checks see
    // what the desk would act on.
    NotificationPreferences onDisk() { return NotificationPreferences::read(support).value; }
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    InMemoryDefaults defaults;
    std::map<std::string, StandingCondition> standing;
    // No override table and the English floor, so help and title strings compare as English
    // literals.
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
};

TEST_F(NotificationsPaneModelTest, WithoutAFileTheCalmDefaultsShow) {
    auto model = make(support);
    model.reload();
    // A missing file is not unreadable; it only yields the calm defaults.
    EXPECT_FALSE(model.unreadable());
    // In this calm table the options row shows exactly for the kinds delivered as alerts.
    struct Case {
        Kind kind;
        Delivery delivery;
        bool options;
    } cases[] = {{Kind::findingHigh, Delivery::alert, true},
                 {Kind::findingMed, Delivery::digest, false},
                 {Kind::reviewIncomplete, Delivery::digest, false},
                 {Kind::bylawDrift, Delivery::alert, true},
                 {Kind::spend, Delivery::digest, false},
                 {Kind::ivu, Delivery::digest, false}};
    for (const Case& c : cases) {
        // rawValue names the failing kind in the assertion message.
        EXPECT_EQ(model.delivery(c.kind), c.delivery) << rawValue(c.kind);
        EXPECT_EQ(model.showsOptions(c.kind), c.options) << rawValue(c.kind);
    }
    // High findings and drift both alert by default, but only high findings ring a sound.
    EXPECT_TRUE(model.prefs().preference(Kind::findingHigh).sound);
    EXPECT_FALSE(model.prefs().preference(Kind::bylawDrift).sound);
    EXPECT_EQ(model.help(Kind::spend, l10n), "Nothing sends this yet.");
    EXPECT_EQ(model.help(Kind::findingMed, l10n), "In the next digest.");
    // Nothing sends spend yet: its picker changes nothing.
    model.setDelivery(Kind::spend, Delivery::alert);
    // The ignored spend edit leaves nothing on disk, because the model never created the file.
    EXPECT_FALSE(fs::exists(NotificationPreferences::path(support)));
    EXPECT_EQ(NotificationsPaneModel::title(Kind::ivu, l10n), "Messages from Ivu");
}

TEST_F(NotificationsPaneModelTest, AnUnusableFileShowsCalmAndIsLeftUntilAnEdit) {
    const std::string path = NotificationPreferences::path(support);
    // Two unusable shapes: one with version 2, and one with version 1 that lacks quietHours. Both
    // must leave the model on calm.
    for (const char* bytes : {R"({"version":2,"kinds":{},"projects":{},"digestWindow":"hour","quietHours":{}})",
                              R"({"version":1,"kinds":{},"projects":{},"digestWindow":"hour"})"}) {
        testsupport::writeFile(path, bytes);
        auto model = make(support);
        model.reload();
        EXPECT_TRUE(model.unreadable());
        EXPECT_EQ(model.prefs(), NotificationPreferences::calm());
        // Reload does not repair or rewrite the file; its bytes stay until an edit.
        EXPECT_EQ(testsupport::readFile(path), bytes);
        model.setDelivery(Kind::findingMed, Delivery::alert);
        EXPECT_TRUE(model.unreadable());  // until the next load
        // The edit saved calm plus the change over the unusable contents, so the desk now reads
        // alert.
        EXPECT_EQ(onDisk().preference(Kind::findingMed).delivery, Delivery::alert);
    }
}

TEST_F(NotificationsPaneModelTest, EveryEditRoundTripsThroughTheFileTheDeskReads) {
    auto model = make(support);
    model.reload();
    model.setDelivery(Kind::findingMed, Delivery::alert);
    EXPECT_TRUE(model.showsOptions(Kind::findingMed));
    // Moving to alert shows the options row but does not turn sound on.
    EXPECT_FALSE(model.prefs().preference(Kind::findingMed).sound);
    model.setSound(Kind::findingMed, true);
    // findingLow keeps its digest delivery, and only its badge is set; KindPreference compares as
    // {delivery, sound, badge}.
    model.setBadge(Kind::findingLow, true);
    model.setDelivery(Kind::laneBus, Delivery::off);
    EXPECT_EQ(model.help(Kind::laneBus, l10n), "Off. Findings still shows everything.");
    model.setDigestWindow(DigestWindow::fourHours);
    model.setQuietHoursEnabled(true);
    model.setQuietStart(0);
    // Start and end are stored as passed and read back as QuietHours{enabled, start, end,
    // letHighThrough}.
    model.setQuietEnd(450);
    model.setLetHighThrough(true);
    model.setProjectOverride("atlas", ProjectOverride::muted);
    model.setProjectOverride("beacon", ProjectOverride::onlyHigh);
    // Setting followDefaults removes beacon from the map instead of storing it.
    model.setProjectOverride("beacon", ProjectOverride::followDefaults);
    // An empty project name is ignored, so only atlas remains on disk.
    model.setProjectOverride("", ProjectOverride::muted);

    // No explicit save call is made: each setter above has already written the file.
    const NotificationPreferences read = onDisk();
    EXPECT_EQ(read, model.prefs());
    EXPECT_EQ(read.preference(Kind::findingMed), (KindPreference{Delivery::alert, true, false}));
    EXPECT_EQ(read.preference(Kind::findingLow), (KindPreference{Delivery::digest, false, true}));
    EXPECT_EQ(read.preference(Kind::laneBus).delivery, Delivery::off);
    EXPECT_EQ(read.digestWindow, DigestWindow::fourHours);
    EXPECT_EQ(read.quietHours, (QuietHours{true, 0, 450, true}));
    EXPECT_EQ(read.projects, (std::map<std::string, ProjectOverride>{{"atlas", ProjectOverride::muted}}));
    EXPECT_FALSE(model.saveError());

    // A fresh pane shows what was stored.
    auto again = make(support);
    again.reload();
    // A new model over the same folder reloads exactly the stored preferences.
    EXPECT_EQ(again.prefs(), read);
    EXPECT_EQ(again.projectOverride("atlas"), ProjectOverride::muted);
}

TEST_F(NotificationsPaneModelTest, TheDriftKindIsTheDriftSwitchToo) {
    auto model = make(support);
    model.reload();
    EXPECT_TRUE(model.driftOn());  // absent reads as on
    // Turning drift off writes false to the bylawDriftAlerts default and creates no preferences
    // file.
    model.setDelivery(Kind::bylawDrift, Delivery::off);
    EXPECT_EQ(defaults.boolean("bylawDriftAlerts"), false);
    EXPECT_EQ(model.delivery(Kind::bylawDrift), Delivery::off);
    EXPECT_FALSE(fs::exists(NotificationPreferences::path(support)));
    model.setDelivery(Kind::bylawDrift, Delivery::digest);
    EXPECT_EQ(defaults.boolean("bylawDriftAlerts"), true);
    // Any delivery other than off turns the switch back on and is also saved to the file.
    EXPECT_EQ(onDisk().preference(Kind::bylawDrift).delivery, Delivery::digest);

    // Reset: calm again and the switch on; the tone stays.
    ASSERT_TRUE(SharedTone::inSupportFolder(support).save(Tone::vibe));
    defaults.set("bylawDriftAlerts", false);
    // The switch is forced off and reloaded, so reset has to turn it back on.
    model.reload();
    model.reset();
    EXPECT_TRUE(model.driftOn());
    EXPECT_EQ(defaults.boolean("bylawDriftAlerts"), true);
    EXPECT_EQ(onDisk(), NotificationPreferences::calm());
    EXPECT_EQ(model.tone(), Tone::vibe);
}

TEST_F(NotificationsPaneModelTest, AFailedSaveKeepsTheShownValuesAndSaysWhy) {
    // The support folder's place is taken by a file: nothing can be written.
    const std::string blocked = testsupport::TestEnv::current().root + "/blocked";
    testsupport::writeFile(blocked, "x");
    auto model = make(blocked);
    model.reload();
    model.setDelivery(Kind::findingLow, Delivery::alert);
    // The shown delivery stays at the calm digest, because an edit that failed to save is not
    // applied.
    EXPECT_EQ(model.delivery(Kind::findingLow), Delivery::digest);
    ASSERT_TRUE(model.saveError());
    // The prefix uses a typographic apostrophe and must match exactly.
    EXPECT_TRUE(model.saveError()->starts_with("Couldn’t save: ")) << *model.saveError();
    model.setTone(Tone::vibe);
    EXPECT_EQ(model.tone(), Tone::plain);
    // The tone save fails too, so the shared l10n keeps the plain wording.
    EXPECT_EQ(l10n.tone(), Tone::plain);

    // A later successful edit clears the message.
    auto fine = make(support);
    fine.reload();
    fine.setDigestWindow(DigestWindow::daily);
    EXPECT_FALSE(fine.saveError());
}

TEST_F(NotificationsPaneModelTest, ChoosingVibeSavesTheToneFileAndSwitchesTheWording) {
    auto model = make(support);
    model.reload();
    model.setTone(Tone::vibe);
    EXPECT_EQ(model.tone(), Tone::vibe);
    EXPECT_EQ(l10n.tone(), Tone::vibe);
    // The tone lands in tone.json in the support folder, with a version key beside it.
    const auto json = nlohmann::json::parse(testsupport::readFile(support + "/tone.json"));
    EXPECT_EQ(json.at("tone"), "vibe");
    EXPECT_EQ(json.at("version"), 1);
    // The help text is read after the switch through the same l10n that setTone changed.
    EXPECT_EQ(model.help(Kind::laneBus, l10n), "In the next digest.");
}

TEST_F(NotificationsPaneModelTest, ProjectRowsComeFromTheNewestReviewAndTheOverrides) {
    auto model = make(support);
    model.reload();
    // Muting zulu before any review names it makes zulu a row by override alone.
    model.setProjectOverride("zulu", ProjectOverride::muted);
    auto review = [](const std::string& name, int second, bool complete) {
        QevReview r;
        r.projectName = name;
        // Every review shares a fixed base time, so the second offset alone orders them: atlas at
        // +9 is newer than atlas at +1.
        r.createdAt = TimePoint(std::chrono::seconds(1'700'000'000 + second));
        r.panelComplete = complete;
        return r;
    };
    // The review with an empty project name yields no row, so three rows remain.
    const std::vector<QevReview> reviews = {review("atlas", 1, true), review("atlas", 9, false), review("", 3, true),
                                            review("beacon", 2, true)};
    const auto rows = model.projectRows(reviews);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "atlas");
    // The row's state comes from the newest atlas review (reviews[1], incomplete), not from the
    // older complete one.
    EXPECT_EQ(rows[0].kind, HonestState::of(reviews[1]).kind());
    EXPECT_EQ(rows[1].name, "beacon");
    // zulu has no review, so its kind is nullopt.
    EXPECT_EQ(rows[2], (NotificationsPaneModel::ProjectRow{"zulu", std::nullopt}));
    model.setProjectOverride("zulu", ProjectOverride::followDefaults);
    // Back on followDefaults, zulu has neither a review nor an override and its row is gone.
    EXPECT_EQ(model.projectRows(reviews).size(), 2u);

    StandingCondition condition;
    condition.count = 3;
    condition.reason = IncompleteReason::keyLimit;
    const std::string line = NotificationsPaneModel::standingLine(condition, l10n);
    // Only the reason sentence and the count are checked; the text after "Since " is not.
    EXPECT_TRUE(line.starts_with("Reviews can’t finish — the review key hit its limit. Since ")) << line;
    EXPECT_TRUE(line.ends_with(", seen 3×.")) << line;
}

}  // namespace
}  // namespace qevkit
