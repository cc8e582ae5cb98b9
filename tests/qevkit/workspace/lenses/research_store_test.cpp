// The three research files over real files in the test's support folder:
// damaged, linked, folder and oversized files are never written over and
// refuse every change until a reload reads a mended file; a save killed
// half-way leaves the old file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "qevkit/workspace/lenses/research_collections.h"
#include "qevkit/workspace/lenses/research_runs.h"
#include "qevkit/workspace/lenses/research_saved_searches.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

// Every store file sits in the research folder that ResearchLocalStore derives from the current
// test environment's paths.
std::string storePath(const std::string& name) {
    return qevkit::ResearchLocalStore::folder(testsupport::TestEnv::current().paths) + "/" + name;
}

// One research file seen through its controller: the file's name, a change
// that works on a readable file, and whether the controller holds anything.
struct StoreCase {
    std::string file;
    // Each call builds a fresh controller, so it reads the file as it is at that moment; the
    // result says whether the change was accepted.
    std::function<bool(const std::string& path)> change;
    // Builds a fresh controller and returns its empty-state plate, if it has one.
    std::function<std::optional<qevkit::ResearchEmptyState>(const std::string& path)> emptyState;
};

std::vector<StoreCase> storeCases() {
    return {
        {"collections.json",
         [](const std::string& path) {
             qevkit::ResearchCollectionsController controller(path);
             // Creating one collection is enough to force a save.
             return controller.createCollection("Receipts").has_value();
         },
         [](const std::string& path) { return qevkit::ResearchCollectionsController(path).emptyState(); }},
        {"saved-searches.json",
         [](const std::string& path) {
             qevkit::ResearchSavedSearchesController controller(path);
             // An empty first argument with a query; the call succeeds only if the search was
             // stored.
             return controller.save("", "bylaw receipt").has_value();
         },
         [](const std::string& path) { return qevkit::ResearchSavedSearchesController(path).emptyState(); }},
        {"research-runs.json",
         [](const std::string& path) {
             qevkit::ResearchRunsController controller(path);
             // Records a run with no receipt.
             return controller.record("Read-only inventory", std::nullopt).has_value();
         },
         [](const std::string& path) { return qevkit::ResearchRunsController(path).emptyState(); }},
    };
}

// How a file is made unreadable, and how it is mended.
struct Damage {
    const char* name;
    // make puts the damage at the path, and reason is the opening sentence the empty-state body
    // must start with.
    std::function<void(const std::string& path)> make;
    const char* reason;
};

std::vector<Damage> damages() {
    return {
        {"damaged JSON", [](const std::string& path) { testsupport::writeFile(path, "{\"version\": 1, \"coll"); },
         "A file is stored at this path and its contents are not readable as Vantorel research data."},
        {"one bad element",
         [](const std::string& path) {
             // Well-formed JSON whose elements carry a number as id; one bad element makes the
             // whole file unreadable, not just that entry.
             testsupport::writeFile(path,
                                    "{\"version\":1,\"collections\":[{\"id\":3}],\"searches\":[{\"id\":3}],"
                                    "\"runs\":[{\"id\":3}]}");
         },
         "A file is stored at this path and its contents are not readable as Vantorel research data."},
        {"a link",
         [](const std::string& path) {
             // The link's target is itself a valid empty file, so the refusal comes from the link
             // and not from the contents.
             testsupport::writeFile(path + ".real", "{\"version\":1,\"collections\":[],\"searches\":[],\"runs\":[]}");
             fs::create_symlink(path + ".real", path);
         },
         "A file is stored at this path and could not be opened."},
        {"a folder", [](const std::string& path) { fs::create_directories(path); },
         "A file is stored at this path and could not be opened."},
        {"over the cap",
         [](const std::string& path) {
             // One byte over kMaxFileBytes; the expected reason is "could not be opened", not the
             // one for unreadable contents.
             testsupport::writeFile(path, std::string(qevkit::ResearchLocalStore::kMaxFileBytes + 1, ' '));
         },
         "A file is stored at this path and could not be opened."},
    };
}

// Records a folder or a link's target rather than reading through it, so replacing or retargeting
// either one also counts as a change.
std::string storeBytes(const std::string& path) {
    if (fs::is_directory(path)) return "<folder>";
    if (fs::is_symlink(path)) return "<link>" + fs::read_symlink(path).string();
    return testsupport::readFile(path);
}

TEST(ResearchStoreTest, UnreadableFilesAreNeverWrittenOverAndAReloadReadsThemOnceMended) {
    for (const auto& store : storeCases()) {
        for (const auto& damage : damages()) {
            SCOPED_TRACE(store.file + ": " + damage.name);
            const std::string path = storePath(store.file);
            // Clears the whole research folder so each store and damage pair starts alone; the
            // link case also leaves a ".real" file there.
            fs::remove_all(fs::path(path).parent_path());
            damage.make(path);
            const std::string before = storeBytes(path);

            // A damaged file gives an unknown plate, not the plain empty one an absent file gives.
            const auto plate = store.emptyState(path);
            ASSERT_TRUE(plate);
            EXPECT_TRUE(plate->isUnknown);
            EXPECT_EQ(plate->systemImage, "questionmark.folder");
            EXPECT_TRUE(plate->body.starts_with(std::string(damage.reason) + " ")) << plate->body;
            // The change must be refused, and the next check proves the bytes stayed exactly as
            // they were.
            EXPECT_FALSE(store.change(path));
            EXPECT_EQ(storeBytes(path), before);

            // Mending means removing whatever is there, folder included, then writing a readable
            // file with version 7 and no elements.
            fs::remove_all(path);
            testsupport::writeFile(path, "{\"version\":7,\"collections\":[],\"searches\":[],\"runs\":[]}");
            EXPECT_TRUE(store.change(path));
            // The mended file had no space after the colon, so finding "\"version\": 7" shows the
            // controller rewrote it and kept the version it read.
            EXPECT_NE(testsupport::readFile(path).find("\"version\": 7"), std::string::npos);
        }
    }
}

TEST(ResearchStoreTest, AReloadAfterMendingLetsChangesThrough) {
    const std::string path = storePath("collections.json");
    testsupport::writeFile(path, "not json");
    // Built over an unreadable file, the controller keeps refusing changes until reload.
    qevkit::ResearchCollectionsController controller(path);
    EXPECT_FALSE(controller.createCollection("Audit"));
    EXPECT_TRUE(controller.collections().empty());
    // Mended on disk, with an extra member the format does not use.
    testsupport::writeFile(path, "{\"version\":1,\"collections\":[],\"surplus\":true}");
    EXPECT_FALSE(controller.createCollection("Audit"));  // not read again yet
    // reload rereads the file and lifts the refusal.
    controller.reload();
    ASSERT_TRUE(controller.createCollection("Audit"));
    EXPECT_EQ(testsupport::readFile(path).find("surplus"), std::string::npos);  // unknown members go
}

TEST(ResearchStoreTest, AbsentFileIsEmptyAndOnlyAChangeMakesTheFolder) {
    const std::string path = storePath("research-runs.json");
    qevkit::ResearchRunsController runs(path);
    // Nothing at the path loads as absent, which is kept apart from damaged.
    EXPECT_EQ(runs.load(), qevkit::ResearchStoreLoad<qevkit::ResearchRunsDocument>::absent());
    ASSERT_TRUE(runs.emptyState());
    // An absent file gives the ordinary empty plate, not the unknown one.
    EXPECT_FALSE(runs.emptyState()->isUnknown);
    // Clearing an empty history reports false and, as the next check shows, creates nothing on
    // disk.
    EXPECT_FALSE(runs.clearHistory());
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    ASSERT_TRUE(runs.record("one", std::nullopt));
    // The first successful change creates the folder with owner-only permissions (0700) and the
    // file with 0600.
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ResearchStoreTest, AFailedWriteKeepsTheFileAndShowsTheReason) {
    const std::string path = storePath("saved-searches.json");
    qevkit::ResearchSavedSearchesController searches(path);
    // Stores a search so a later check can prove this file was never touched.
    ASSERT_TRUE(searches.save("", "first"));
    const std::string before = testsupport::readFile(path);
    // A file stands where the folder should be: the write cannot happen.
    const std::string blocked = testsupport::TestEnv::current().root + "/blocked";
    testsupport::writeFile(blocked, "a file");
    // This controller's folder would have to be the regular file at blocked, so creating it fails.
    qevkit::ResearchSavedSearchesController viaLink(blocked + "/saved-searches.json");
    EXPECT_FALSE(viaLink.save("", "second"));
    // lastSaveFailure holds the wording shown after a refused write.
    EXPECT_EQ(viaLink.lastSaveFailure(), "This change could not be written to local storage and was not saved.");
    // The refused change is not kept in memory either.
    EXPECT_TRUE(viaLink.searches().empty());
    EXPECT_EQ(testsupport::readFile(blocked), "a file");
    EXPECT_EQ(testsupport::readFile(path), before);
    // Reloading clears the stored failure.
    viaLink.reload();
    EXPECT_FALSE(viaLink.lastSaveFailure());
}

TEST(ResearchStoreTest, ASaveKilledHalfWayLeavesTheOldFileWhole) {
    const std::string path = storePath("research-runs.json");
    {
        qevkit::ResearchRunsController runs(path);
        // Stores a first run so the file holds something before the child starts.
        ASSERT_TRUE(runs.record("kept", std::nullopt));
    }
    // The child writes in a loop and is killed with no chance to tidy up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qevkit::ResearchRunsController runs(path);
        // Each call adds a 4096-character run and saves, so the file keeps growing and a kill is
        // likely to land mid-save; only the kill ends this loop.
        for (;;) runs.record(std::string(4096, 'x'), std::nullopt);
    }
    // 80 ms gives the child time for many saves before the kill.
    usleep(80'000);
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child, so the file is read only after the child has stopped.
    waitpid(child, &status, 0);
    qevkit::ResearchRunsController after(path);
    // The file must still parse as a whole document and hold at least one run.
    ASSERT_EQ(after.load().kind, qevkit::ResearchStoreLoad<qevkit::ResearchRunsDocument>::Kind::loaded);
    EXPECT_FALSE(after.runs().empty());
}

}  // namespace
