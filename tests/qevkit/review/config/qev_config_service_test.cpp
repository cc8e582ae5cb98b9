/*
 * Exercises QevConfigService over an in-memory defaults copy and shared settings files under the
 * test environment's folders. Adopting a shared settings folder makes that folder's store the
 * current one, whether the outcome is migrated, already migrated or refused, and later loads and
 * syncs go through it. A separate test drives QevService::mergeDiskDomainConfig against
 * per-repository ".qev/config.json" files whose modification times are set explicitly. That test
 * checks which notify domain switches each file may change.
 */
#include "qevkit/review/config/qev_config_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

namespace fs = std::filesystem;
using Adoption = SharedSettingsAdoption;

std::string homeFolder() { return testsupport::TestEnv::current().home; }

SharedSettings sharedIn(const std::string& folder) { return SharedSettings::inSupportFolder(folder); }

// The legacy copy is set up with non-default values, heartbeat 40 and every 3 commits. This lets
// the migration below report heartbeatSeconds as moved.
TEST(QevConfigService, AdoptionMakesTheSharedStoreCurrentWhateverTheOutcome) {
    InMemoryDefaults defaults;
    QevConfig legacy = QevConfig::defaultConfig(homeFolder());
    legacy.heartbeatSeconds = 40;
    legacy.everyNCommits = 3;
    defaults.set(QevConfigStore::legacyKey, legacy.toJson());
    QevConfigService service(defaults, homeFolder());

    // Before any adoption: the user-defaults copy alone.
    EXPECT_EQ(service.loadConfig(), legacy);
    // Kept only to show that adoption replaces the store the service uses.
    const auto firstStore = service.currentConfigStore();

    const std::string folder = testsupport::TestEnv::current().paths.supportFolder;
    const Adoption migrated = service.adoptSharedSettings(sharedIn(folder), "vantorel", true);
    ASSERT_EQ(migrated.kind, Adoption::Kind::migrated);
    EXPECT_NE(std::find(migrated.moved.begin(), migrated.moved.end(), "heartbeatSeconds"), migrated.moved.end());
    EXPECT_NE(service.currentConfigStore(), firstStore);

    // A second adoption migrates nothing more, yet its store is the one used.
    const std::string other = testsupport::TestEnv::current().root + "/other-support";
    // A second folder is filled beforehand with heartbeat 99. Loading 99 after the second adoption
    // shows its store was taken up even though nothing migrated.
    SharedSettingsValues values;
    values.heartbeatSeconds = 99;
    ASSERT_TRUE(sharedIn(other).merge(values, "test", std::chrono::system_clock::now()));
    EXPECT_EQ(service.adoptSharedSettings(sharedIn(other), "vantorel", true), Adoption::alreadyMigrated());
    EXPECT_EQ(service.loadConfig().heartbeatSeconds, 99);
    // everyNCommits still reads 3 from the legacy copy, since the shared file only set the
    // heartbeat.
    EXPECT_EQ(service.loadConfig().everyNCommits, 3);

    // Saving goes through the current store and into its shared file.
    QevConfig edited = service.loadConfig();
    edited.heartbeatSeconds = 20;
    // The returned config and the second folder's file both carry 20, so the sync wrote through
    // the store adopted last.
    EXPECT_EQ(service.syncSharedSettings(edited).heartbeatSeconds, 20);
    EXPECT_EQ(sharedIn(other).load()->heartbeatSeconds, 20);
}

// A shared file that fails to parse must give a refused outcome with a reason. Loading then still
// falls back to the default, because the defaults hold no copy, and the file's bytes are left
// unchanged.
TEST(QevConfigService, AnUnreadableSharedFileIsRefusedButLoadsStillWork) {
    InMemoryDefaults defaults;
    QevConfigService service(defaults, homeFolder());
    const std::string folder = testsupport::TestEnv::current().root + "/broken";
    testsupport::writeFile(folder + "/shared-settings.json", "{ not json");
    const Adoption refused = service.adoptSharedSettings(sharedIn(folder), "vantorel", true);
    EXPECT_EQ(refused.kind, Adoption::Kind::refused);
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_EQ(service.loadConfig(), QevConfig::defaultConfig(homeFolder()));
    EXPECT_EQ(testsupport::readFile(folder + "/shared-settings.json"), "{ not json");  // never overwritten
}

// Sets both the access and modification times to whole seconds after the epoch, on the link itself
// rather than its target. The call's result is ignored.
void setModifiedSeconds(const std::string& path, int secondsAfterEpoch) {
    const timespec times[2] = {{secondsAfterEpoch, 0}, {secondsAfterEpoch, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Writes the JSON as the repository's ".qev/config.json" and backdates it, so each case can order
// files by modification time.
std::string repoWithConfig(const std::string& name, const std::string& json, int modified) {
    const std::string root = testsupport::TestEnv::current().root + "/repos/" + name;
    testsupport::writeFile(root + "/.qev/config.json", json);
    setModifiedSeconds(root + "/.qev/config.json", modified);
    return root;
}

TEST(QevConfigService, DiskDomainsAreLaidOverByIncreasingModificationTime) {
    const std::string older = repoWithConfig("older", R"({"notify":{"domains":{"code":true,"db":false}}})", 1000);
    const std::string newer = repoWithConfig("newer", R"({"notify":{"domains":{"code":false}}})", 2000);
    const std::string newerWithoutCode =
        repoWithConfig("newer-nocode", R"({"notify":{"domains":{"docs":false}}})", 2000);
    const std::string listNotify = repoWithConfig("list", R"({"notify":[{"domains":{"code":true}}]})", 3000);
    const std::string textValue = repoWithConfig("text", R"({"notify":{"domains":{"code":"false","api":false}}})", 500);
    const std::string outside = repoWithConfig("outside", R"({"notify":{"domains":{"infra":false}}})", 9000);
    const std::string linked = testsupport::TestEnv::current().root + "/repos/linked";
    fs::create_directories(linked);
    // The linked repository's ".qev" is a symlink into "outside", whose file turns infra off at
    // time 9000.
    fs::create_directory_symlink(outside + "/.qev", linked + "/.qev");

    struct Case {
        std::vector<std::string> roots;
        std::optional<bool> code, db, docs, api, infra;
    };
    // Each case lists roots in order. A file applies only if it is newer than the last file
    // applied; for example {newer, older} applies code=false at 2000 and skips db=false at 1000,
    // so db stays true. A notify list is ignored and does not raise the newest time, so newer
    // still applies after it. The symlinked ".qev", the empty root and the missing root change
    // nothing.
    const std::vector<Case> cases = {
        {{older, newer}, false, false, true, true, true},
        {{newer, older}, false, true, true, true, true},  // the older file comes after a newer one: skipped
        {{older, newerWithoutCode}, true, false, false, true, true},
        {{newerWithoutCode, older}, true, true, false, true, true},
        // A notify list neither applies nor counts as newest.
        {{older, listNotify, newer}, false, false, true, true, true},
        // A text is not a switch; other keys of the same file still apply.
        {{textValue}, true, true, true, false, true},
        {{linked, "", testsupport::TestEnv::current().root + "/repos/missing"}, true, true, true, true, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QevConfig config;
        config.watchRoots = cases[i].roots;
        // Code starts explicitly on, so cases where no file sets it expect true.
        config.notifyDomainCode = true;
        const QevConfig merged = QevService::mergeDiskDomainConfig(config);
        EXPECT_EQ(merged.notifyDomainCode, cases[i].code) << i;
        EXPECT_EQ(merged.notifyDomainDB, cases[i].db) << i;
        EXPECT_EQ(merged.notifyDomainDocs, cases[i].docs) << i;
        EXPECT_EQ(merged.notifyDomainAPI, cases[i].api) << i;
        EXPECT_EQ(merged.notifyDomainInfra, cases[i].infra) << i;
    }
}

}  // namespace
}  // namespace qevkit
