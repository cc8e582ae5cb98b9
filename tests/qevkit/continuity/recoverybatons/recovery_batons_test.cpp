// Recovery batons written three times, opened, copied and closed.
#include "qevkit/continuity/recoverybatons/recovery_batons.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qevkit/continuity/continuity_test_paths.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/continuity/stamps/continuity_time.h"
#include "support/file_mode.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using qevkit::ContinuityProject;
using qevkit::ContinuityVerdict;
namespace Recovery = qevkit::ContinuityRecovery;
namespace AHS = qevkit::AutoHandoffService;
using continuitytest::continuityRoot;
using continuitytest::supportFolder;
using testsupport::modeOf;

namespace {

// The milliseconds (.250) let the test show that OPEN keeps only whole seconds.
const qevkit::TimePoint kRecoveryNow = *qevkit::ContinuityTime::parseInternet("2026-03-01T09:30:05.250Z");
std::string inject() { return Recovery::injectDirectory(supportFolder()); }

// A known project with one recovery folder, as the freeze leaves it.
Recovery::Frozen frozenProject(const std::string& id, const std::string& label) {
    const ContinuityProject p{id, label, std::nullopt};
    EXPECT_TRUE(AHS::appendBaton(p, "baton of " + id, std::nullopt, kRecoveryNow, continuityRoot()));
    const std::string folder = continuityRoot() + "/" + id + "/recovery/20260301T090000.000Z";
    fs::create_directories(folder);
    return {p, folder, std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace

TEST(RecoveryBatons, WritesOpensCopiesAndCloses) {
    const auto verdict = ContinuityVerdict::vantorelDied(kRecoveryNow);
    const auto a = frozenProject("aaaaaaaaaaaaaaaa", "app");
    const auto b = frozenProject("bbbbbbbbbbbbbbbb", "app");  // same label: its copy gets the id
    const auto broken = frozenProject("cccccccccccccccc", "broken");
    // Putting a plain file where the batons folder goes makes writing this project's baton fail.
    fs::remove_all(continuityRoot() + "/cccccccccccccccc/batons");
    testsupport::writeFile(continuityRoot() + "/cccccccccccccccc/batons", "a file where the folder goes");
    // A file in the inject folder that no recovery wrote; close must leave it.
    testsupport::writeFile(inject() + "/live-findings.md", "not ours");

    // Results keep the input order minus the failed project, so a comes before b.
    const auto written =
        Recovery::writeRecoveryBatons(verdict, {a, broken, b}, continuityRoot(), inject(), kRecoveryNow, "dev");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], continuityRoot() + "/aaaaaaaaaaaaaaaa/batons/latest-recovery.md");
    EXPECT_EQ(modeOf(written[0]), 0600u);
    // OPEN holds the write time in whole seconds.
    EXPECT_EQ(testsupport::readFile(a.directory + "/OPEN"), "2026-03-01T09:30:05Z\n");
    EXPECT_EQ(modeOf(a.directory + "/OPEN"), 0600u);
    // The recovery folder keeps its own copy of the latest-recovery baton.
    EXPECT_EQ(testsupport::readFile(a.directory + "/recovery-baton.md"), testsupport::readFile(written[0]));
    EXPECT_FALSE(fs::exists(broken.directory + "/OPEN"));
    EXPECT_TRUE(fs::exists(inject() + "/CONTINUITY_app.md"));
    // a took the plain name for label app, so b's copy adds the first six characters of its id.
    EXPECT_TRUE(fs::exists(inject() + "/CONTINUITY_app-bbbbbb.md"));
    EXPECT_FALSE(fs::exists(inject() + "/CONTINUITY_broken.md"));
    // The latest recovery baton has no stamp: never a baton of the history.
    EXPECT_EQ(AHS::batonHistory("aaaaaaaaaaaaaaaa", continuityRoot()).size(), 1u);

    auto open = Recovery::openRecoveries(continuityRoot());
    ASSERT_EQ(open.size(), 2u);
    const auto text = Recovery::clipboardText(continuityRoot());
    ASSERT_TRUE(text);
    // The open batons are joined in written order with a rule between them.
    EXPECT_EQ(*text, testsupport::readFile(written[0]) + "\n\n---\n\n" + testsupport::readFile(written[1]));

    // close removes the OPEN markers and the CONTINUITY_ copies but keeps foreign files, the
    // recovery folder copies and the latest batons.
    Recovery::close(continuityRoot(), inject());
    EXPECT_TRUE(Recovery::openRecoveries(continuityRoot()).empty());
    EXPECT_FALSE(Recovery::clipboardText(continuityRoot()));
    EXPECT_FALSE(fs::exists(inject() + "/CONTINUITY_app.md"));
    EXPECT_TRUE(fs::exists(inject() + "/live-findings.md"));
    EXPECT_TRUE(fs::exists(a.directory + "/recovery-baton.md"));
    EXPECT_TRUE(fs::exists(written[0]));

    // A verdict of none writes nothing.
    EXPECT_TRUE(
        Recovery::writeRecoveryBatons(ContinuityVerdict::none(), {a}, continuityRoot(), inject(), kRecoveryNow, "dev")
            .empty());
    EXPECT_FALSE(fs::exists(a.directory + "/OPEN"));
}

TEST(RecoveryBatons, ACopyTooLargeToExamineIsReplacedUnderThePlainName) {
    const ContinuityProject p{"dddddddddddddddd", "app", std::nullopt};
    // A 5000-byte copy is replaced under the plain name, and so is one naming this project's id.
    // One naming another id sends this project to the id-suffixed name.
    testsupport::writeFile(inject() + "/CONTINUITY_app.md", std::string(5000, 'x'));
    EXPECT_EQ(Recovery::fanOutPath(p, inject()), inject() + "/CONTINUITY_app.md");
    testsupport::writeFile(inject() + "/CONTINUITY_app.md", "project-id dddddddddddddddd");
    EXPECT_EQ(Recovery::fanOutPath(p, inject()), inject() + "/CONTINUITY_app.md");
    testsupport::writeFile(inject() + "/CONTINUITY_app.md", "project-id eeeeeeeeeeeeeeee");
    EXPECT_EQ(Recovery::fanOutPath(p, inject()), inject() + "/CONTINUITY_app-dddddd.md");
}
