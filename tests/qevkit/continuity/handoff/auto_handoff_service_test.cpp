// The handoff files on a real disk: rotation of the latest brief, baton
// history without repeats, pruning, the known projects and the history.
#include "qevkit/continuity/handoff/auto_handoff_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qevkit/continuity/continuity_test_paths.h"
#include "support/file_mode.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using continuitytest::kApp;
using continuitytest::supportFolder;
using qevkit::ContinuityProject;
using qevkit::TimePoint;
using testsupport::modeOf;
namespace AHS = qevkit::AutoHandoffService;

namespace {

const TimePoint kAt = TimePoint{std::chrono::seconds{1'772'355'900}} + 42ms;  // 2026-03-01T09:05:00.042Z

std::string handoffs() { return AHS::handoffsDirectory(supportFolder()); }
std::string continuity() { return AHS::continuityDirectory(supportFolder()); }
std::string read(const std::string& path) { return testsupport::readFile(path); }
std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).filename());
    return out;
}

}  // namespace

TEST(AutoHandoffFiles, LatestBriefKeepsFourEarlierCopies) {
    for (const char* text : {"A", "B", "C", "D", "E", "F"}) ASSERT_TRUE(AHS::writeLatest(text, handoffs()));
    EXPECT_EQ(read(handoffs() + "/latest.md"), "F");
    EXPECT_EQ(read(handoffs() + "/latest-1.md"), "E");
    EXPECT_EQ(read(handoffs() + "/latest-2.md"), "D");
    EXPECT_EQ(read(handoffs() + "/latest-3.md"), "C");
    EXPECT_EQ(read(handoffs() + "/latest-4.md"), "B");
    EXPECT_FALSE(fs::exists(handoffs() + "/latest-5.md"));
    // Briefs quote what agents did: owner only.
    EXPECT_EQ(modeOf(handoffs()), 0700u);
    for (const char* name : {"latest.md", "latest-1.md", "latest-4.md"})
        EXPECT_EQ(modeOf(handoffs() + "/" + name), 0600u);

    // A gap does not stop the copies above it from moving down.
    fs::remove(handoffs() + "/latest-2.md");
    ASSERT_TRUE(AHS::writeLatest("G", handoffs()));
    EXPECT_EQ(read(handoffs() + "/latest-2.md"), "E");
    EXPECT_FALSE(fs::exists(handoffs() + "/latest-3.md"));
    EXPECT_EQ(read(handoffs() + "/latest-4.md"), "C");
}

TEST(AutoHandoffFiles, AFileWhereTheFolderGoesFailsTheWriteAndKeepsTheFile) {
    testsupport::writeFile(handoffs(), "not a folder");
    EXPECT_FALSE(AHS::writeLatest("text", handoffs()));
    EXPECT_EQ(read(handoffs()), "not a folder");
    testsupport::writeFile(continuity() + "/" + kApp.id + "/batons", "not a folder");
    EXPECT_FALSE(AHS::appendBaton(kApp, "text", std::nullopt, kAt, continuity()));
}

TEST(AutoHandoffFiles, BatonsAccumulateWithoutRepeats) {
    const std::string room = "# Vantorel — continuity handoff\n\nGenerated: 2026-03-01T09:05:00Z\nbody";
    auto first = AHS::appendBaton(kApp, room, std::nullopt, kAt, continuity());
    ASSERT_TRUE(first && *first);
    EXPECT_EQ(fs::path(**first).filename(), "20260301T090500.042Z.md");
    EXPECT_EQ(modeOf(continuity() + "/" + kApp.id + "/batons"), 0700u);
    EXPECT_EQ(modeOf(**first), 0600u);
    EXPECT_FALSE(fs::exists(continuity() + "/" + kApp.id + "/batons/20260301T090500.042Z.json"));

    // Only the time line differs: nothing at all is written.
    fs::remove(continuity() + "/" + kApp.id + "/latest.md");
    std::string later = room;
    later.replace(later.find("09:05:00Z"), 9, "09:06:00Z");
    auto same = AHS::appendBaton(kApp, later, std::nullopt, kAt + 60s, continuity());
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    EXPECT_FALSE(fs::exists(continuity() + "/" + kApp.id + "/latest.md"));
    // Nor does a difference in the machine header line count.
    auto header = AHS::appendBaton(kApp, "<!-- vl-continuity/1 · x -->\n" + room, std::nullopt, kAt, continuity());
    ASSERT_TRUE(header);
    EXPECT_FALSE(*header) << "only the header differs";

    // Another text at the same moment gets the next free name; its manifest sits beside it.
    qevkit::ContinuityManifest manifest;
    manifest.project = kApp;
    manifest.generatedAt = kAt;
    manifest.version = "1.0";
    auto second = AHS::appendBaton(kApp, room + " changed", manifest, kAt, continuity());
    ASSERT_TRUE(second && *second);
    EXPECT_EQ(fs::path(**second).filename(), "20260301T090500.042Z-1.md");
    EXPECT_TRUE(fs::exists(continuity() + "/" + kApp.id + "/batons/20260301T090500.042Z-1.json"));
    EXPECT_EQ(names(AHS::batonHistory(kApp.id, continuity())),
              (std::vector<std::string>{"20260301T090500.042Z.md", "20260301T090500.042Z-1.md"}));
    EXPECT_EQ(read(continuity() + "/" + kApp.id + "/latest.md"), room + " changed");
    EXPECT_EQ(AHS::knownProjects(continuity()), std::vector<ContinuityProject>{kApp});
}

TEST(AutoHandoffFiles, HistoryOrdersStampsAndSkipsOtherFiles) {
    const std::string folder = continuity() + "/p/batons/";
    for (const char* name : {"20260301T090500.000Z-10.md", "20260301T090500.000Z-9.md", "20260301T090500.000Z.md",
                             "20260101T000000.000Z.md", "notes.md", "latest-recovery.md", "2026.md"})
        testsupport::writeFile(folder + name, "x");
    EXPECT_EQ(names(AHS::batonHistory("p", continuity())),
              (std::vector<std::string>{"20260101T000000.000Z.md", "20260301T090500.000Z.md",
                                        "20260301T090500.000Z-9.md", "20260301T090500.000Z-10.md"}));
}

TEST(AutoHandoffFiles, PruningRemovesBatonsOlderThanNinetyDays) {
    const TimePoint now = kAt;
    const TimePoint cutoff = now - AHS::kBatonRetention;
    const std::string folder = continuity() + "/p/batons/";
    const std::string atCutoff = AHS::batonStamp(cutoff), older = AHS::batonStamp(cutoff - 1ms);
    for (const std::string& stamp : {atCutoff, older}) {
        testsupport::writeFile(folder + stamp + ".md", "baton");
        testsupport::writeFile(folder + stamp + ".json", "{}");
    }
    testsupport::writeFile(folder + "notes.md", "kept");
    testsupport::writeFile(continuity() + "/p/latest.md", "kept");
    testsupport::writeFile(continuity() + "/p/project.json", "{}");
    EXPECT_EQ(AHS::pruneBatons(continuity(), now), 1u);
    EXPECT_TRUE(fs::exists(folder + atCutoff + ".md"));
    EXPECT_TRUE(fs::exists(folder + atCutoff + ".json"));
    EXPECT_FALSE(fs::exists(folder + older + ".md"));
    EXPECT_FALSE(fs::exists(folder + older + ".json"));
    for (const char* kept : {"p/batons/notes.md", "p/latest.md", "p/project.json"})
        EXPECT_TRUE(fs::exists(continuity() + "/" + kept)) << kept;
    EXPECT_EQ(AHS::pruneBatons(supportFolder() + "/nowhere", now), 0u);
}

TEST(AutoHandoffFiles, HistoryListsRoomBriefsProjectBatonsAndLooseBriefs) {
    ASSERT_TRUE(AHS::writeLatest("room", handoffs()));
    const ContinuityProject room{"room", "room", std::nullopt};
    ASSERT_TRUE(AHS::appendBaton(room, "room baton", std::nullopt, kAt, continuity()));
    ASSERT_TRUE(AHS::appendBaton(kApp, "app baton", std::nullopt, kAt, continuity()));
    // A record naming another folder is no project.
    testsupport::writeFile(continuity() + "/stray/project.json", R"({"id":"other","label":"x"})");
    testsupport::writeFile(continuity() + "/stray/latest.md", "x");
    testsupport::writeFile(handoffs() + "/projects/api.md", "loose");

    const auto items = AHS::listHistory(handoffs(), continuity());
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item.title());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"latest.md", "project/api", "project/app"}));
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GE(items[i - 1].modified, items[i].modified);
}

TEST(AutoHandoffFiles, ProjectNamesBecomeSafeFileNames) {
    struct Case {
        std::string label, name;
    } cases[] = {
        {"my app/beta", "my-app-beta"},
        {"café_1.0", "café_1.0"},
        {"", "project"},
        {std::string(100, 'a'), std::string(80, 'a')},
        {"../etc", "..-etc"},
    };
    for (const auto& c : cases) EXPECT_EQ(AHS::sanitizeProjectName(c.label), c.name) << c.label;
}
