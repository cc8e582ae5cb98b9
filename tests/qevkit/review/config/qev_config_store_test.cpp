/*
 * Tests QevConfigStore, which keeps a full configuration copy under a legacy key in the defaults
 * and, when given a shared settings file, keeps the shared fields in that file's "review" object.
 * Saving finds what changed against a baseline and merges only that into the file. The baseline is
 * the first loaded config, or the file's values before any load. saveEdit applies only the
 * difference between two configs. Adoption moves legacy values into the file once, records a
 * marker in the defaults, and is retried while the file cannot be read.
 */
#include "qevkit/review/config/qev_config_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config_shared.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using json = nlohmann::json;
using Adoption = SharedSettingsAdoption;

std::string home() { return testsupport::TestEnv::current().home; }

SharedSettings sharedFile() {
    return SharedSettings::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder);
}

// Re-reads the whole shared file from disk each time, so every check sees what the store last
// wrote.
json fileObject() { return json::parse(testsupport::readFile(sharedFile().path())); }

// applying sets only QevConfig fields that exist: "ci-cd" maps to notifyDomainCICD, while the "ux"
// domain and ivuName leave the expected config unchanged.
TEST(QevConfigShared, OverlayAndChangesTouchOnlyTheSharedFields) {
    QevConfig config;
    const SharedSettingsValues values{.heartbeatSeconds = 40,
                                      .notifyMinSeverity = "HIGH",
                                      .notifyDomains = {{"ci-cd", false}, {"ux", false}},
                                      .modelLastWave = "w",
                                      .ivuName = "Nova"};
    QevConfig overlaid = config.applying(values);
    QevConfig expected = config;
    expected.heartbeatSeconds = 40;
    expected.notifyMinSeverity = "HIGH";
    expected.modelLastWave = "w";
    expected.notifyDomainCICD = false;
    EXPECT_EQ(overlaid, expected);

    EXPECT_TRUE(sharedChanges(config, config).isEmpty());
    QevConfig edited = config;
    // Turning a domain from true to unset yields no change entry, and clearing notifyIncludeClean
    // yields none either. researchMode yields none because it is not shared, so only the db domain
    // and modelLastWork are reported, in that order.
    edited.notifyDomainDocs = std::nullopt;  // true -> unset: no entry
    edited.notifyDomainDB = false;
    edited.notifyIncludeClean = std::nullopt;
    edited.researchMode = true;  // not shared
    edited.modelLastWork = "m";
    const SharedSettingsValues changes = sharedChanges(config, edited);
    EXPECT_EQ(changes.fieldNames(), (std::vector<std::string>{"notifyDomains.db", "modelLastWork"}));
    EXPECT_EQ(changes.notifyDomains.at("db"), false);

    // All shared fields of a configuration, domains only where set.
    const SharedSettingsValues all = sharedValues(edited);
    // sharedValues lists 14 field names here; the docs domain is left out because it is unset.
    EXPECT_EQ(all.fieldNames().size(), 5u + 6u + 3u);
    EXPECT_FALSE(all.notifyDomains.contains("docs"));
}

// With an empty defaults store, the first load gives the default config and becomes the baseline.
// A later load of a changed copy does not move that baseline.
TEST(QevConfigStore, LoadFallsBackToTheDefaultAndKeepsTheFirstBaseline) {
    InMemoryDefaults defaults;
    QevConfigStore store(defaults, sharedFile(), home());
    const QevConfig first = store.load();
    EXPECT_EQ(first, QevConfig::defaultConfig(home()));
    EXPECT_EQ(store.baseline(), first);

    QevConfig changed = first;
    changed.everyNCommits = 5;
    defaults.set(QevConfigStore::legacyKey, changed.toJson());
    EXPECT_EQ(store.load(), changed);
    EXPECT_EQ(store.baseline(), first);

    // A copy that no longer decodes gives the default again.
    defaults.set(QevConfigStore::legacyKey, json{{"enabled", "yes"}});
    EXPECT_EQ(store.load(), QevConfig::defaultConfig(home()));
    EXPECT_EQ(store.adopt("w", true), Adoption::nothingToMigrate());
    EXPECT_EQ(defaults.boolean(QevConfigStore::migratedMarker), true);
}

// The file already holds heartbeat 20 and severity HIGH. Only the severity differs from it, so the
// saved "review" becomes {20, LOW} and researchMode stays out of the file. The defaults copy gets
// the full config.
TEST(QevConfigStore, SaveMergesOnlyWhatDiffersFromTheFile) {
    testsupport::writeFile(
        sharedFile().path(),
        R"({"version": 1, "writtenBy": "qev", "review": {"heartbeatSeconds": 20, "notifyMinSeverity": "HIGH"}})");
    InMemoryDefaults defaults;
    QevConfigStore store(defaults, sharedFile(), home());

    // No load yet: the file's values are the baseline the changes are found against.
    QevConfig config = QevConfig::defaultConfig(home());
    config.heartbeatSeconds = 20;
    config.notifyMinSeverity = "LOW";
    config.researchMode = true;
    store.save(config);
    EXPECT_EQ(fileObject()["review"], json::parse(R"({"heartbeatSeconds": 20, "notifyMinSeverity": "LOW"})"));
    EXPECT_EQ(QevConfig::fromJson(*defaults.value(QevConfigStore::legacyKey)), config);
    EXPECT_EQ(store.baseline(), config);

    // The same again: the copy is rewritten, the file is not.
    const std::string before = testsupport::readFile(sharedFile().path());
    defaults.remove(QevConfigStore::legacyKey);
    store.save(config);
    EXPECT_TRUE(defaults.value(QevConfigStore::legacyKey).has_value());
    EXPECT_EQ(testsupport::readFile(sharedFile().path()), before);

    // Another writer changes the file: the overlay shows it.
    testsupport::writeFile(sharedFile().path(), R"({"version": 1, "review": {"heartbeatSeconds": 90}})");
    EXPECT_EQ(store.saveAndOverlayShared(config).heartbeatSeconds, 90);
    EXPECT_EQ(store.baseline()->heartbeatSeconds, 90);
    EXPECT_EQ(store.load().notifyMinSeverity, "LOW");
}

// The edit starts from the saved state, then another save lands, and outside keys ("later", "ivu")
// are added to the file. saveEdit(from, late) merges only severity LOW and every 4 commits. The
// other save's model and heartbeat stay in the file, and so do the outside keys.
TEST(QevConfigStore, AnEditSavedLateStoresOnlyItsOwnChanges) {
    InMemoryDefaults defaults;
    QevConfigStore store(defaults, sharedFile(), home());
    const QevConfig start = store.load();
    const QevConfig from = store.saved();
    EXPECT_EQ(from, start);

    // A copy taken now, then saved while another writer moves on.
    QevConfig late = from;
    late.notifyMinSeverity = "LOW";
    late.everyNCommits = 4;
    QevConfig other = start;
    other.modelLastWave = "deepseek/deepseek-v4-flash";
    other.heartbeatSeconds = 60;
    other.watchRoots = {"/w"};
    store.save(other);
    testsupport::writeFile(sharedFile().path(), json({{"version", 1},
                                                      {"later", {{"kept", true}}},
                                                      {"review", fileObject()["review"]},
                                                      {"ivu", {{"responseLength", "long"}}}})
                                                    .dump());

    store.saveEdit(from, late);
    const json review = fileObject()["review"];
    EXPECT_EQ(review["notifyMinSeverity"], "LOW");
    EXPECT_EQ(review["modelLastWave"], "deepseek/deepseek-v4-flash");
    EXPECT_EQ(review["heartbeatSeconds"], 60);
    EXPECT_EQ(fileObject()["later"], json({{"kept", true}}));
    EXPECT_EQ(fileObject()["ivu"]["responseLength"], "long");
    // The stored copy and the baseline take the edit over the other writer's save.
    QevConfig both = other;
    both.notifyMinSeverity = "LOW";
    both.everyNCommits = 4;
    EXPECT_EQ(QevConfig::fromJson(*defaults.value(QevConfigStore::legacyKey)), both);
    EXPECT_EQ(store.baseline(), both);

    // An edit that changed nothing writes nothing.
    const std::string file = testsupport::readFile(sharedFile().path());
    defaults.remove(QevConfigStore::legacyKey);
    store.saveEdit(late, late);
    EXPECT_EQ(testsupport::readFile(sharedFile().path()), file);
    EXPECT_FALSE(defaults.value(QevConfigStore::legacyKey).has_value());
}

// Without a shared file, save keeps only the defaults copy. There is no baseline, the overlay
// returns the config unchanged, adoption sets no marker and no file is created.
TEST(QevConfigStore, WithoutASharedFileOnlyTheCopyIsKept) {
    InMemoryDefaults defaults;
    QevConfigStore store(defaults, std::nullopt, home());
    QevConfig config;
    config.heartbeatSeconds = 99;
    store.save(config);
    EXPECT_EQ(QevConfig::fromJson(*defaults.value(QevConfigStore::legacyKey)), config);
    EXPECT_EQ(store.baseline(), std::nullopt);
    EXPECT_EQ(store.saveAndOverlayShared(config), config);
    EXPECT_EQ(store.adopt("w", true), Adoption::nothingToMigrate());
    EXPECT_FALSE(defaults.value(QevConfigStore::migratedMarker).has_value());
    EXPECT_FALSE(std::filesystem::exists(sharedFile().path()));
}

TEST(QevConfigStore, AdoptionRunsOnceAndWaitsForAnUnreadableFile) {
    InMemoryDefaults defaults;
    QevConfig legacy;
    legacy.notifyMinSeverity = "LOW";
    legacy.notifyDomainCode = false;
    defaults.set(QevConfigStore::legacyKey, legacy.toJson());
    // A version 3 file is refused with the message shown, and no marker is recorded, so a later
    // adopt tries again.
    testsupport::writeFile(sharedFile().path(), R"({"version": 3})");
    QevConfigStore store(defaults, sharedFile(), home());

    const Adoption refused = store.adopt("w", true);
    EXPECT_EQ(refused, Adoption::refused("The shared settings file is version 3; this build reads version 1."));
    EXPECT_FALSE(defaults.value(QevConfigStore::migratedMarker).has_value());

    // Once the file reads as version 1, its HIGH severity wins over the legacy LOW and is not
    // listed as moved. The code domain is moved as false, and writtenBy becomes "w".
    testsupport::writeFile(sharedFile().path(), R"({"version": 1, "review": {"notifyMinSeverity": "HIGH"}})");
    const Adoption migrated = store.adopt("w", true);
    ASSERT_EQ(migrated.kind, Adoption::Kind::migrated);
    EXPECT_EQ(std::count(migrated.moved.begin(), migrated.moved.end(), "notifyMinSeverity"), 0);
    EXPECT_EQ(std::count(migrated.moved.begin(), migrated.moved.end(), "notifyDomains.code"), 1);
    EXPECT_EQ(fileObject()["review"]["notifyMinSeverity"], "HIGH");
    EXPECT_EQ(fileObject()["review"]["notifyDomains"]["code"], false);
    EXPECT_EQ(fileObject()["writtenBy"], "w");
    EXPECT_EQ(store.adopt("w", true), Adoption::alreadyMigrated());

    // With fresh defaults, adopt(..., false) reports nothing to migrate. A following adopt(...,
    // true) then reports already migrated.
    InMemoryDefaults other;
    QevConfigStore skipping(other, sharedFile(), home());
    EXPECT_EQ(skipping.adopt("w", false), Adoption::nothingToMigrate());
    EXPECT_EQ(skipping.adopt("w", true), Adoption::alreadyMigrated());
}

}  // namespace
}  // namespace qevkit
