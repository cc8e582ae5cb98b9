/*
 * Checks the progress gate file that decides whether Vantorel's onboarding shows at launch. Reads
 * turn the file into a progress value. A file that is too large, malformed or of another schema
 * reads as unreadable with a localized reason, and so does a link or a folder at that path. Writes
 * go through record, recordInvitation and write, and once the file is unreadable they are refused
 * and its bytes stay as they were.
 */
#include "qevkit/onboarding/progress/onboarding_gate_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/foundation/l10n/l10n.h"
#include "support/file_mode.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace qevkit::onboarding {
namespace {

namespace fs = std::filesystem;
using PK = OnboardingProgress::Kind;

OnboardingGateStore gateUnderTest() {
    // Uses the app's default path inside the current test support folder.
    return OnboardingGateStore(
        OnboardingGateStore::defaultPath(OnboardingApp::vantorel, testsupport::TestEnv::current().paths.supportFolder),
        OnboardingApp::vantorel, L10n::shared());
}

TEST(OnboardingGateStoreTest, NoFileThenRecords) {
    const auto gate = gateUnderTest();
    // A missing file means not started: onboarding shows at launch, there is no scene to resume
    // and the invitation is unanswered.
    EXPECT_EQ(gate.read(), OnboardingProgress::notStarted());
    EXPECT_TRUE(gate.shouldShowAtLaunch());
    EXPECT_EQ(gate.resumeScene(), std::nullopt);
    EXPECT_EQ(gate.invitation().kind, OnboardingInvitation::Kind::unanswered);
    // Recording notStarted over no file creates nothing.
    ASSERT_TRUE(gate.record(OnboardingProgress::notStarted(), testsupport::kNow));
    EXPECT_FALSE(fs::exists(gate.path()));
    ASSERT_TRUE(gate.recordInvitation(OnboardingInvitation::Answer::dismissed, testsupport::kNow));
    // Keys come out sorted, updatedAt is kNow in UTC, and the file is private to its owner (0600).
    EXPECT_EQ(testsupport::readFile(gate.path()),
              R"({"app":"vantorel","invitation":"dismissed","schema":"vl.onboarding-progress/1",)"
              R"("state":"notStarted","updatedAt":"2027-01-15T08:00:00Z"})");
    EXPECT_EQ(testsupport::modeOf(gate.path()), 0600u);
    // A scene is stored only with inProgress, and the earlier invitation answer is kept.
    ASSERT_TRUE(gate.record(OnboardingProgress::inProgress(OnboardingScene::reviews), testsupport::kNow));
    EXPECT_EQ(gate.resumeScene(), OnboardingScene::reviews);
    EXPECT_EQ(gate.invitation().answer, OnboardingInvitation::Answer::dismissed);
    EXPECT_EQ(testsupport::readFile(gate.path()),
              R"({"app":"vantorel","invitation":"dismissed","scene":"reviews","schema":"vl.onboarding-progress/1",)"
              R"("state":"inProgress","updatedAt":"2027-01-15T08:00:00Z"})");
    // Writing an unreadable value succeeds, yet the stored inProgress record stays in place.
    ASSERT_TRUE(gate.write(OnboardingProgress::unreadable("x"), std::nullopt, testsupport::kNow));
    EXPECT_EQ(gate.read().kind, PK::inProgress);
}

TEST(OnboardingGateStoreTest, RecordsAndTheFilesThatAreNone) {
    const auto gate = gateUnderTest();
    const L10n& l10n = L10n::shared();
    const std::string notARecord = l10n.t("qev.onboard.store.notARecord");
    const std::string cannotRead = l10n.t("qev.onboard.store.cannotRead");
    const std::string notAFile = l10n.t("qev.onboard.store.notAFile");
    const std::string head = R"({"schema":"vl.onboarding-progress/1",)";
    // exact is padded with x so that the prefix, the pad and the two closing characters together
    // come to exactly kMaxBytes.
    std::string exact = head + R"("state":"finished","pad":")";
    exact += std::string(OnboardingGateStore::kMaxBytes - exact.size() - 2, 'x') + "\"}";
    struct Case {
        const char* name;
        std::string bytes;
        OnboardingProgress expected;
    };
    // Extra keys such as pad or app are ignored, and a scene on finished is dropped. One byte over
    // kMaxBytes cannot be read. A schema other than /1, an unknown scene or invitation, or JSON
    // that is not an object with a state is not a record.
    const std::vector<Case> cases = {
        {"finished with a scene", head + R"("state":"finished","scene":"crew"})", OnboardingProgress::finished()},
        {"skipped", head + R"("state":"skipped","scene":"ivu","app":"qevPipeline"})",
         OnboardingProgress::skipped(OnboardingScene::ivu)},
        {"16,384 bytes", exact, OnboardingProgress::finished()},
        {"16,385 bytes", exact + " ", OnboardingProgress::unreadable(cannotRead)},
        {"inProgress without scene", head + R"("state":"inProgress"})", OnboardingProgress::unreadable(notARecord)},
        {"unknown scene", head + R"("state":"inProgress","scene":"tour"})", OnboardingProgress::unreadable(notARecord)},
        {"another version", R"({"schema":"vl.onboarding-progress/2","state":"finished"})",
         OnboardingProgress::unreadable(notARecord)},
        {"odd invitation", head + R"("state":"finished","invitation":"maybe"})",
         OnboardingProgress::unreadable(notARecord)},
        {"numeric invitation", head + R"("state":"finished","invitation":1})",
         OnboardingProgress::unreadable(notARecord)},
        {"array", "[]", OnboardingProgress::unreadable(notARecord)},
        {"bare string", "\"x\"", OnboardingProgress::unreadable(notARecord)},
        {"empty object", "{}", OnboardingProgress::unreadable(notARecord)},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(gate.path(), c.bytes);
        EXPECT_EQ(gate.read(), c.expected) << c.name;
        if (c.expected.kind != PK::unreadable) continue;
        // Unreadable hides onboarding and makes the invitation unreadable too.
        EXPECT_FALSE(gate.shouldShowAtLaunch()) << c.name;
        EXPECT_EQ(gate.invitation().kind, OnboardingInvitation::Kind::unreadable) << c.name;
        const auto refused = gate.record(OnboardingProgress::finished(), testsupport::kNow);
        ASSERT_FALSE(refused.has_value()) << c.name;
        // record is refused as refusedUnreadable with the same reason, recordInvitation fails too,
        // and the file keeps its bytes.
        EXPECT_EQ(refused.error(), (OnboardingGateStore::WriteError{
                                       OnboardingGateStore::WriteError::Kind::refusedUnreadable, c.expected.reason}));
        EXPECT_FALSE(gate.recordInvitation(OnboardingInvitation::Answer::accepted, testsupport::kNow)) << c.name;
        EXPECT_EQ(testsupport::readFile(gate.path()), c.bytes) << c.name;
    }

    // A link to a valid record, and a folder in the file's place.
    fs::remove(gate.path());
    const std::string valid = testsupport::TestEnv::current().root + "/valid-progress.json";
    testsupport::writeFile(valid, head + R"("state":"finished"})");
    // A link is refused even when its target is a valid record.
    fs::create_symlink(valid, gate.path());
    // Under root, the link is handed to a non-root owner.
    if (::getuid() == 0) {
        ASSERT_EQ(::lchown(gate.path().c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(gate.read(), OnboardingProgress::unreadable(notAFile));
    EXPECT_FALSE(gate.record(OnboardingProgress::finished(), testsupport::kNow));
    // The refused record leaves the link in place.
    EXPECT_TRUE(fs::is_symlink(gate.path()));
    fs::remove(gate.path());
    fs::create_directory(gate.path());
    // A folder at the path reads the same way.
    EXPECT_EQ(gate.read(), OnboardingProgress::unreadable(notAFile));
}

}  // namespace
}  // namespace qevkit::onboarding
