/*
 * Tests the .qev/DISABLED stamp that switches review off in a repository: the text written for an
 * instant, how a file on disk is classified by owner, and how the configuration writer adds stamps
 * when review goes off and, when the operator turns it back on, removes only stamps it can prove
 * it wrote. Stamps it cannot prove stay in place and are reported per repository with a reason.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/files/umask_modes.h"
#include "qevkit/review/repoconfig/disabled_stamp.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"
#include "repo_test_support.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace qevkit::QevService;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

TEST(DisabledStamp, TextAndOwnerOfEveryKindOfStamp) {
    // A fixed instant so the stamp's timestamp line is predictable.
    const TimePoint at{std::chrono::seconds{1'800'000'000}};
    const std::string text = disabledStampText(at);
    EXPECT_EQ(text,
              "disabled by Vantorel 2027-01-15T08:00:00Z\nowner: vantorel-desktop\n"
              "Vantorel removes this file only when review is turned back on in its Pipeline pane, and only because "
              "of the line above. A .qev/DISABLED without that line is never removed by Vantorel.\n");

    // The desktop owns a stamp when some line, after trimming spaces, tabs and CR and splitting
    // also at Unicode line and paragraph separators, is exactly the owner marker; the disabled-by
    // line alone marks an older build; a different owner, lower-case wording, an empty file, a
    // longer owner name, or a marker after 4096 bytes of text all count as by hand.
    const std::vector<std::pair<std::string, DisabledStampOwner>> cases = {
        {text, DisabledStampOwner::desktop},
        {"note\r\n\t owner: vantorel-desktop \t\r\nmore", DisabledStampOwner::desktop},
        {"x\u2028owner: vantorel-desktop\u2029y", DisabledStampOwner::desktop},
        {"disabled by Vantorel", DisabledStampOwner::olderBuild},
        {"\n\n  disabled by Vantorel  \n \n", DisabledStampOwner::olderBuild},
        {"disabled by Vantorel\nowner: someone", DisabledStampOwner::byHand},
        {"disabled by vantorel", DisabledStampOwner::byHand},
        {"", DisabledStampOwner::byHand},
        {"owner: vantorel-desktop-2", DisabledStampOwner::byHand},
        {std::string(4096, 'x') + "\nowner: vantorel-desktop\n", DisabledStampOwner::byHand},
    };
    const std::string folder = repotest::makeRepo("stamps");
    // Each case goes to its own file so the classifier reads real bytes from disk.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = folder + "/DISABLED-" + std::to_string(i);
        writeFile(path, cases[i].first);
        EXPECT_EQ(disabledStampOwner(path), cases[i].second) << i;
    }
    // Not a regular file: placed by hand, links never followed.
    fs::create_directories(folder + "/folder");
    EXPECT_EQ(disabledStampOwner(folder + "/folder"), DisabledStampOwner::byHand);
    fs::create_symlink(folder + "/DISABLED-0", folder + "/link");
    EXPECT_EQ(disabledStampOwner(folder + "/link"), DisabledStampOwner::byHand);
    EXPECT_EQ(disabledStampOwner(folder + "/missing"), DisabledStampOwner::byHand);
}

// The kill switch as the configuration writer applies it across repositories.
TEST(DisabledStamp, OffWritesOnRemovesOnlyTheDesktopsOwn) {
    ManualClock clock;
    int saves = 0;
    // The context supplies the clock used for stamp times and a save callback, counted here to
    // check how often desktop settings were saved.
    const ConfigWriteContext context{clock, [&](const QevConfig&) { ++saves; }};
    const std::string plain = repotest::makeRepo("plain");
    const std::string handStamped = repotest::makeRepo("hand");
    writeFile(handStamped + "/.qev/DISABLED", "ops freeze until Friday\n");
    const std::string older = repotest::makeRepo("older");
    writeFile(older + "/.qev/DISABLED", "\ndisabled by Vantorel\n");
    const std::string folderStamp = repotest::makeRepo("folder-stamp");
    fs::create_directories(folderStamp + "/.qev/DISABLED");
    const std::string outside = repotest::makeRepo("outside");
    writeFile(outside + "/target", "keep");
    const std::string linkStamp = repotest::makeRepo("link-stamp");
    fs::create_directories(linkStamp + "/.qev");
    // This stamp is a link to a file outside the repository; it must be neither written through
    // nor removed.
    fs::create_symlink(outside + "/target", linkStamp + "/.qev/DISABLED");

    QevConfig config;
    config.watchRoots = {plain, handStamped, older, folderStamp, linkStamp};
    config.enabled = false;
    // Turning review off by operator choice writes the desktop stamp, with the new-file mode, only
    // where no DISABLED existed; every existing stamp, whether file, folder or link, stays as it
    // is.
    auto off = writeConfigToDisk(config, RoutingWrite::preserveExisting, RoutingWrite::operatorChoice, std::nullopt,
                                 nullptr, context);
    ASSERT_TRUE(off.has_value()) << off.error().errorDescription();
    EXPECT_EQ(readFile(plain + "/.qev/DISABLED"), disabledStampText(clock.now()));
    EXPECT_EQ(repotest::modeOf(plain + "/.qev/DISABLED"), UmaskModes::newFile());
    EXPECT_EQ(readFile(handStamped + "/.qev/DISABLED"), "ops freeze until Friday\n");  // kept byte for byte
    EXPECT_EQ(readFile(older + "/.qev/DISABLED"), "\ndisabled by Vantorel\n");
    EXPECT_TRUE(fs::is_symlink(linkStamp + "/.qev/DISABLED"));
    EXPECT_EQ(readFile(outside + "/target"), "keep");

    // Saving other settings while review is on removes nothing and reports nothing.
    config.enabled = true;
    EXPECT_TRUE(writeConfigToDisk(config, RoutingWrite::preserveExisting, RoutingWrite::preserveExisting, std::nullopt,
                                  nullptr, context));
    EXPECT_TRUE(fs::exists(plain + "/.qev/DISABLED"));

    // Turning review on by choice: only the desktop's own stamp goes.
    auto on = writeConfigToDisk(config, RoutingWrite::preserveExisting, RoutingWrite::operatorChoice, std::nullopt,
                                nullptr, context);
    // Turning on comes back as an incomplete error because four repositories stay off, yet all
    // five count as written.
    ASSERT_FALSE(on.has_value());
    EXPECT_FALSE(fs::exists(plain + "/.qev/DISABLED"));
    const auto& incomplete = on.error().incomplete;
    EXPECT_EQ(incomplete.written, 5);
    const std::string hint = "delete that file by hand to turn review on there.";
    // Each kept stamp is named with its path and reason; folder and link stamps are treated as
    // placed by hand, and the older-build stamp gets its own wording about the missing owner line.
    EXPECT_EQ(incomplete.staysOff,
              (std::vector<ConfigWriteIncomplete::Repo>{
                  {handStamped, "a .qev/DISABLED file placed by hand (" + handStamped +
                                    "/.qev/DISABLED). Vantorel only removes a stamp it wrote; " + hint},
                  {older, "a .qev/DISABLED file from an older Vantorel build (" + older +
                              "/.qev/DISABLED). It carries no owner line, so Vantorel can't prove it wrote it and "
                              "treats it as placed by hand; " +
                              hint},
                  {folderStamp, "a .qev/DISABLED file placed by hand (" + folderStamp +
                                    "/.qev/DISABLED). Vantorel only removes a stamp it wrote; " + hint},
                  {linkStamp, "a .qev/DISABLED file placed by hand (" + linkStamp +
                                  "/.qev/DISABLED). Vantorel only removes a stamp it wrote; " + hint},
              }));
    EXPECT_TRUE(fs::is_directory(folderStamp + "/.qev/DISABLED"));
    EXPECT_EQ(readFile(outside + "/target"), "keep");
    // Three writes give three saves, the incomplete one included, so desktop settings are saved
    // even when some repositories stay off.
    EXPECT_EQ(saves, 3);
}
