/*
 * Tests QevFindingsListing, which lists the record files in a root's .qev/findings folder. read
 * gives one Value: NoStore, Records, RefusedSymlink or Unreadable. recordCount gives a count only
 * for NoStore and Records. words gives a message, with the home shortened to ~, only for the
 * refused and unreadable cases. A final test checks the fixed guide panes and texts from
 * QevGuideCopy.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_guide_copy.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

// Only regular files named qev_*.json in lowercase are listed. QEV_d.json and qev_e.JSON fail on
// case, notes.txt fails on its name, qev_c.json is a folder and qev_f.json is a link. The name
// "qev_.json", with nothing after the prefix, still counts. In byte order "qev_.json" comes first,
// because '.' sorts before 'a'.
TEST(FindingsListing, ListsRecordFilesInNameOrderAndNothingElse) {
    std::string root = reviewtest::makeRoot("p");
    std::string folder = reviewtest::findingsFolder(root);
    for (std::string name : {"qev_b.json", "qev_a.json", "QEV_d.json", "qev_e.JSON", "notes.txt", "qev_.json"})
        testsupport::writeFile(folder + "/" + name, "{}");
    fs::create_directories(folder + "/qev_c.json");
    ASSERT_EQ(::symlink((folder + "/qev_a.json").c_str(), (folder + "/qev_f.json").c_str()), 0);

    auto listing = QevFindingsListing::read(root);
    std::vector<std::string> expected = {folder + "/qev_.json", folder + "/qev_a.json", folder + "/qev_b.json"};
    ASSERT_TRUE(listing.records());
    EXPECT_EQ(*listing.records(), expected);
    EXPECT_EQ(listing.recordCount(), 3);
    // A listing that was read without trouble has no words to show.
    EXPECT_FALSE(listing.words(testsupport::TestEnv::current().home));

    // A root with a trailing slash lists the same files under a doubled separator.
    auto slashed = QevFindingsListing::read(root + "/");
    ASSERT_TRUE(slashed.records());
    EXPECT_EQ(slashed.records()->front(), root + "//.qev/findings/qev_.json");
}

TEST(FindingsListing, MissingStoresAreEmptyAndLinksAreRefused) {
    const std::string home = testsupport::TestEnv::current().home;
    std::string bare = reviewtest::makeRoot("bare");
    std::string noFindings = reviewtest::makeRoot("nofindings");
    fs::create_directories(noFindings + "/.qev");
    std::string empty = reviewtest::makeRoot("empty");
    fs::create_directories(reviewtest::findingsFolder(empty));

    // A .qev that is a link to a valid store is refused all the same.
    std::string real = reviewtest::makeRoot("real");
    reviewtest::placeRecord(real, "qev_1.json", "seed.json");
    std::string linked = reviewtest::makeRoot("linked");
    // The link sits at the .qev level, and the refusal names the link's own path, not its target.
    ASSERT_EQ(::symlink((real + "/.qev").c_str(), (linked + "/.qev").c_str()), 0);
    std::string linkedFindings = reviewtest::makeRoot("linkedfindings");
    fs::create_directories(linkedFindings + "/.qev");
    // Here the link is one level down, at findings, and it is refused the same way.
    ASSERT_EQ(::symlink(reviewtest::findingsFolder(real).c_str(), reviewtest::findingsFolder(linkedFindings).c_str()),
              0);
    // A findings "folder" that is a file cannot be listed.
    std::string fileAsFolder = reviewtest::makeRoot("fileasfolder");
    // A plain file where the findings folder should be makes the listing Unreadable, not NoStore.
    testsupport::writeFile(reviewtest::findingsFolder(fileAsFolder), "not a folder");

    struct Case {
        std::string root;
        QevFindingsListing::Value value;
        std::optional<std::int64_t> count;
        std::optional<std::string> words;
    };
    // An empty findings folder gives Records with a count of 0, the same count as a missing store,
    // but it is a different Value.
    const std::vector<Case> cases = {
        {bare, QevFindingsListing::NoStore{}, 0, std::nullopt},
        {noFindings, QevFindingsListing::NoStore{}, 0, std::nullopt},
        {home + "/absent", QevFindingsListing::NoStore{}, 0, std::nullopt},
        {empty, QevFindingsListing::Records{}, 0, std::nullopt},
        {linked, QevFindingsListing::RefusedSymlink{linked + "/.qev"}, std::nullopt,
         "not read — ~/linked/.qev is a link, and links are never followed"},
        {linkedFindings, QevFindingsListing::RefusedSymlink{reviewtest::findingsFolder(linkedFindings)}, std::nullopt,
         "not read — ~/linkedfindings/.qev/findings is a link, and links are never followed"},
        {fileAsFolder, QevFindingsListing::Unreadable{reviewtest::findingsFolder(fileAsFolder)}, std::nullopt,
         "not read — ~/fileasfolder/.qev/findings could not be listed"},
    };
    for (const auto& c : cases) {
        auto listing = QevFindingsListing::read(c.root);
        EXPECT_EQ(listing.value(), c.value) << c.root;
        EXPECT_EQ(listing.recordCount(), c.count) << c.root;
        EXPECT_EQ(listing.words(home), c.words) << c.root;
    }
}

TEST(FindingsListing, UnreadableFolderIsNotMeasured) {
    // The root user can read a folder with mode 0, so this case could not fail to list.
    if (::getuid() == 0) GTEST_SKIP() << "root reads every folder; the file-as-folder case covers unreadable";
    std::string root = reviewtest::makeRoot("locked");
    std::string folder = reviewtest::findingsFolder(root);
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0);
    auto listing = QevFindingsListing::read(root);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(listing.value(), QevFindingsListing::Value(QevFindingsListing::Unreadable{folder}));
    // An unreadable listing has no count at all, which is different from a count of 0.
    EXPECT_FALSE(listing.recordCount());
}

// Exactly nine panes, with their ids in a fixed order. The last pane's body is the notThis text,
// and the scopes text holds six newline characters.
TEST(GuideCopy, NinePanesInOrderWithTheirTexts) {
    auto panes = QevGuideCopy::panes();
    ASSERT_EQ(panes.size(), 9u);
    std::vector<std::string> ids;
    for (const auto& p : panes) ids.emplace_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"what", "independent", "members", "scopes", "config", "doctor", "realtime",
                                             "demo", "boundary"}));
    EXPECT_EQ(panes[8].body, QevGuideCopy::notThis);
    EXPECT_EQ(std::count(QevGuideCopy::scopes.begin(), QevGuideCopy::scopes.end(), '\n'), 6);
    EXPECT_EQ(QevGuideCopy::productName(), "QEV Pipeline");
}
