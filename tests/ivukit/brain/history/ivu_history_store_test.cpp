/*
 * Checks the on-disk store of conversation turns. It covers saving, merging saves from separate
 * store objects by turn key, the turn and byte caps, and how an unreadable or linked file is left
 * in place until cleared. Each test builds fresh IvuHistoryStore objects on one folder, so
 * whatever persists lives in the file and not in a store object. Failure reasons are stored as
 * spelled strings that spell and unavailable convert, while decode reads the JSON format directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "ivukit/brain/history/ivu_history_store.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using HistoryLoad = IvuHistoryStore::Load;

// Makes a turn whose key is UUID-shaped, with n zero-padded as the last twelve digits, and whose
// at is 1000 + n. The 37-byte buffer holds the 36 characters plus the terminating null.
IvuStoredTurn historyTurn(int n, std::string role = "you") {
    char key[37];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012d", n);
    return {key, 1000.0 + n, std::move(role), {"line " + std::to_string(n)}, 0, {}, std::nullopt};
}

struct HistoryFolder {
    // Every HistoryFolder points at the same folder in the test's home, so a test that needs a
    // clean start removes it first.
    std::string folder = testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu";
    // Counts calls of the callback the store is given; the tests below show clearEverywhere makes
    // that call and remove does not.
    int announced = 0;
    // A new store object for each call, so nothing carries over between calls except the file.
    IvuHistoryStore store() {
        return IvuHistoryStore(folder, [this] { ++announced; });
    }
};

TEST(IvuHistoryStore, TwoStoresOnOneFileMergeByKey) {
    HistoryFolder h;
    // A folder with no file yet loads as none, not as restored-and-empty.
    EXPECT_EQ(h.store().load().kind, HistoryLoad::Kind::none);
    IvuStoredTurn first = historyTurn(1);
    first.lines = {"see src/a.ts"};
    first.unavailable = IvuHistoryStore::spell(IvuUnavailable::sidecarExited(-9));
    ASSERT_TRUE(h.store().save({first, historyTurn(2, "ivu")}));
    IvuStoredTurn changed = historyTurn(2, "ivu");
    changed.droppedCount = 3;
    changed.record = {"harbor: not measured."};
    // A second store with no callback saves a changed turn 2 and a new turn 3 over the file the
    // first store wrote.
    ASSERT_TRUE(IvuHistoryStore(h.folder, nullptr).save({changed, historyTurn(3)}));

    const HistoryLoad loaded = h.store().load();
    // Saves merge by key: turn 1 survives from the first save, turn 2 takes the later version and
    // turn 3 is added.
    EXPECT_EQ(loaded, (HistoryLoad{HistoryLoad::Kind::restored, {first, changed, historyTurn(3)}}));
    // The spelled reason reads back as the same sidecar exit code.
    EXPECT_EQ(IvuHistoryStore::unavailable(loaded.turns[0].unavailable), IvuUnavailable::sidecarExited(-9));
    const std::string bytes = testsupport::readFile(h.store().path());
    // The JSON writer escapes "/" as "\/".
    EXPECT_NE(bytes.find(R"("lines":["see src\/a.ts"])"), std::string::npos);
    // Object keys are written in sorted order, and a whole-number time keeps its ".0".
    EXPECT_TRUE(bytes.starts_with(R"({"format":"ivu.history\/1","turns":[{"at":1001.0,"droppedCount":0,"key":)"));
    struct stat info {};
    ASSERT_EQ(::stat(h.store().path().c_str(), &info), 0);
    // The file is readable and writable only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(IvuHistoryStore, TheCapsKeepTheNewest) {
    HistoryFolder h;
    std::vector<IvuStoredTurn> many;
    for (int i = 0; i < 201; ++i) many.push_back(historyTurn(i));
    ASSERT_TRUE(h.store().save(many));
    const HistoryLoad kept = h.store().load();
    // Saving 201 turns keeps the newest 200, so turn 0 goes and turn 1 comes first.
    ASSERT_EQ(kept.turns.size(), 200u);
    EXPECT_EQ(kept.turns.front(), historyTurn(1));

    // 150 turns of about 9 KB each: the oldest tenth goes, then a tenth of
    // what is left, until the file fits in 1 MiB.
    HistoryFolder big;
    big.folder += "-big";
    std::vector<IvuStoredTurn> heavy;
    for (int i = 0; i < 150; ++i) {
        heavy.push_back(historyTurn(i));
        heavy.back().lines = {std::string(9000, 'x')};
    }
    ASSERT_TRUE(big.store().save(heavy));
    const HistoryLoad trimmed = big.store().load();
    // 150 -> 135 -> 122 -> 110: 110 turns of 9 KB fit in 1 MiB, 122 do not.
    ASSERT_EQ(trimmed.turns.size(), 110u);
    // 150 − 110 = 40 oldest turns are gone, so turn 40 comes first.
    EXPECT_EQ(trimmed.turns.front().key, historyTurn(40).key);
    EXPECT_LE(testsupport::readFile(big.store().path()).size(), IvuHistoryStore::byteCap);
}

TEST(IvuHistoryStore, AnUnreadableFileIsKeptUntilCleared) {
    const std::string valid = R"({"format":"ivu.history/1","turns":[]})";
    // Each of these is unreadable: empty bytes, an unknown format version, a turn missing
    // "record", a non-string line, and valid JSON padded with spaces to one byte over the cap.
    const std::string cases[] = {
        "",
        R"({"format":"ivu.history/2","turns":[]})",
        R"({"format":"ivu.history/1","turns":[{"key":"K","at":1,"role":"you","lines":[],"droppedCount":0}]})",
        R"({"format":"ivu.history/1","turns":[{"key":"K","at":1,"role":"you","lines":[1],"droppedCount":0,"record":[]}]})",
        std::string(IvuHistoryStore::byteCap + 1 - valid.size(), ' ') + valid,
    };
    for (const std::string& bytes : cases) {
        HistoryFolder h;
        // Removing the shared folder means each case's file holds only its own bytes.
        std::filesystem::remove_all(h.folder);
        testsupport::writeFile(h.store().path(), bytes);
        EXPECT_EQ(h.store().load().kind, HistoryLoad::Kind::unreadable) << bytes.substr(0, 80);
        // A save never writes over an unreadable file: it fails with unreadableOnDisk and the
        // bytes stay as they were.
        EXPECT_EQ(h.store().save({historyTurn(1)}).error().kind, IvuHistoryStore::SaveError::Kind::unreadableOnDisk);
        EXPECT_EQ(testsupport::readFile(h.store().path()), bytes);
        // clearEverywhere deletes the file and announces once, after which saving works again.
        ASSERT_TRUE(h.store().clearEverywhere());
        EXPECT_FALSE(h.store().exists());
        EXPECT_EQ(h.announced, 1);
        EXPECT_TRUE(h.store().save({historyTurn(1)}));
    }

    HistoryFolder exact;
    std::filesystem::remove_all(exact.folder);
    // Padding to exactly byteCap still reads, so the cap is inclusive.
    testsupport::writeFile(exact.store().path(), std::string(IvuHistoryStore::byteCap - valid.size(), ' ') + valid);
    EXPECT_EQ(exact.store().load(), (HistoryLoad{HistoryLoad::Kind::restored, {}}));

    HistoryFolder linked;
    std::filesystem::remove_all(linked.folder);
    const std::string target = testsupport::TestEnv::current().root + "/elsewhere.json";
    testsupport::writeFile(target, valid);
    std::filesystem::create_directories(linked.folder);
    // The history path is a symlink to a file elsewhere.
    std::filesystem::create_symlink(target, linked.store().path());
    // The link is not followed, and the path loads as unreadable.
    EXPECT_EQ(linked.store().load().kind, HistoryLoad::Kind::unreadable);
    // remove deletes the link but not its target, and unlike clearEverywhere it announces nothing.
    ASSERT_TRUE(linked.store().remove());
    EXPECT_FALSE(linked.store().exists());
    EXPECT_EQ(testsupport::readFile(target), valid);
    EXPECT_EQ(linked.announced, 0);
}

TEST(IvuHistoryStore, ReasonsAreSpelledAndReadBack) {
    struct Case {
        std::optional<std::string> spelled;
        std::optional<IvuUnavailable> reason;
    };
    // Reason names match exactly, case included. A sidecar exit needs an integer code that parses
    // and fits, so an empty, non-numeric or too-large code gives nothing.
    const Case cases[] = {
        {"modelUnreachable", IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable)},
        {"sidecarExited:-3", IvuUnavailable::sidecarExited(-3)},
        {"sidecarExited:", std::nullopt},
        {"sidecarExited:x", std::nullopt},
        {"sidecarExited:99999999999", std::nullopt},
        {"ModelUnreachable", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(IvuHistoryStore::unavailable(c.spelled), c.reason) << c.spelled.value_or("-");
    // decode ignores the unknown top-level key "x", reads a null reason as none and keeps a
    // fractional time.
    const auto decoded = IvuHistoryStore::decode(
        R"({"format":"ivu.history/1","x":1,"turns":[{"key":"K","at":1.5,"role":"system","lines":[],"droppedCount":0,"record":[],"unavailable":null}]})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->front().unavailable, std::nullopt);
    EXPECT_EQ(decoded->front().at, 1.5);
}

}  // namespace
}  // namespace ivukit
