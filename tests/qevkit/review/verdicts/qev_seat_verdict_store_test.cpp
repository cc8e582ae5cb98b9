/*
 * Exercises QevSeatVerdictStore, which keeps one JSON file per verdict record in a folder and
 * reads the files back. record rejects verdicts whose review id, seat or finding key is blank, and
 * names each file from a slug of the identity plus two 16-character digest parts. It reports
 * recorded, duplicate, or amended with the ledger's current winner; a different file already under
 * the chosen name is an error. load(now) tolerates unreadable entries: it reports them and moves
 * them into a corrupt subfolder once they have stayed unmodified past a grace period, whereas
 * allVerdicts and currentVerdicts fail on them. Opening the store removes stale temporary files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "qevkit/review/verdicts/iso_instant.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "qevkit/review/verdicts/qev_seat_verdict_store.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

namespace fs = std::filesystem;
using Kind = QevSeatVerdictKind;
using testsupport::fixturePath;
using testsupport::readFile;
using testsupport::writeFile;

// Shared recording instant, so verdicts built in different places with the same kind and key
// compare equal.
const TimePoint kStoredAt = *IsoInstant::parse("2026-03-02T10:15:30.250Z");

// Every verdict here is for seat zen; varying key or review makes a new identity, while varying
// kind or time makes a new record of the same identity.
QevSeatVerdict verdict(Kind kind, TimePoint at = kStoredAt, std::string key = "fp-1",
                       std::string review = "qev_web_1") {
    return QevSeatVerdict::make(std::move(review), "zen", std::move(key), kind, at);
}

// The store folder lives under the test environment's root.
std::string verdictsFolder() { return testsupport::TestEnv::current().root + "/verdicts"; }

std::unique_ptr<QevSeatVerdictStore> openStore() {
    auto store = QevSeatVerdictStore::open(verdictsFolder());
    EXPECT_TRUE(store);
    return std::move(*store);
}

// The names are sorted because directory iteration order is unspecified and the checks compare
// whole lists.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's (or a link's own) modification time.
void setVerdictModified(const std::string& path, TimePoint when) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // Splits nanoseconds into seconds and remainder for both access and modification time; for
    // example 1,250,000,000 ns becomes {1, 250000000}.
    const timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
    // AT_SYMLINK_NOFOLLOW stamps a symbolic link itself, which the link entry in the quarantine
    // test relies on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(QevSeatVerdictStore, StoresEachRecordOnceUnderItsDigestName) {
    auto store = openStore();
    EXPECT_EQ(store->directory(), verdictsFolder());
    // The default folder is a fixed versioned name under the application support folder.
    EXPECT_EQ(QevSeatVerdictStore::defaultDirectory(testsupport::TestEnv::current().paths),
              testsupport::TestEnv::current().paths.supportFolder + "/qev-seat-verdicts-v1");

    const auto first = verdict(Kind::confirmed);
    auto result = store->record(first);
    ASSERT_TRUE(result) << result.error().errorDescription();
    EXPECT_EQ(*result, QevSeatVerdictWriteResult::recorded());

    // The file is exactly the record's bytes, named verdict-<slug>-<I>-<R>.json.
    const auto path = store->fileURL(first);
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path), *QevSeatVerdictCodec::encode(first));
    const std::string name = fs::path(*path).filename().string();
    EXPECT_TRUE(name.starts_with("verdict-qev_web_1_zen_fp-1-")) << name;
    // The length is the slug prefix, a 16-character part, a dash, another 16-character part, and
    // the five characters of .json.
    EXPECT_EQ(name.size(), std::string("verdict-qev_web_1_zen_fp-1-").size() + 16 + 1 + 16 + 5);

    // The same record again is recognised; nothing is written.
    EXPECT_EQ(*store->record(first), QevSeatVerdictWriteResult::duplicate());
    EXPECT_EQ(entries(verdictsFolder()), std::vector<std::string>{name});

    // A changed mind is another file of the same stem, and the ledger's
    // winner is reported: the latest judgement, whichever was written last.
    const auto refuted = verdict(Kind::refuted, kStoredAt + std::chrono::minutes(5));
    EXPECT_EQ(*store->record(refuted), QevSeatVerdictWriteResult::amended(refuted));
    const auto olderConfirmation = verdict(Kind::confirmed, kStoredAt - std::chrono::minutes(5));
    // The older confirmation is still written, but the reported winner stays the refutation
    // recorded five minutes later, since a later recordedAt beats it.
    EXPECT_EQ(*store->record(olderConfirmation), QevSeatVerdictWriteResult::amended(refuted));
    // A new finding key is a new identity, so this is recorded, not amended.
    EXPECT_EQ(*store->record(verdict(Kind::confirmed, kStoredAt, "fp-2")), QevSeatVerdictWriteResult::recorded());

    auto names = entries(verdictsFolder());
    EXPECT_EQ(names.size(), 4u);
    // Dropping the last 21 characters (the second part plus .json) leaves the slug and first
    // digest part; the three fp-1 records share that stem and the fp-2 record does not.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& n) { return n.starts_with(name.substr(0, name.size() - 21)); }),
              3);

    auto current = store->currentVerdicts();
    ASSERT_TRUE(current);
    ASSERT_EQ(current->size(), 2u);
    // Two identities remain; fp-1 sorts before fp-2, and its current verdict is the refutation.
    EXPECT_EQ((*current)[0], refuted);
    EXPECT_EQ(store->allVerdicts()->size(), 4u);
}

TEST(QevSeatVerdictStore, RefusesUnattributableVerdictsBeforeTouchingAnything) {
    auto store = openStore();
    struct Case {
        QevSeatVerdict verdict;
        const char* description;
    };
    // A whitespace-only review id or seat counts as empty, just like an empty key.
    const Case cases[] = {
        {QevSeatVerdict::make(" \n", "zen", "k", Kind::confirmed, kStoredAt),
         "Unattributable seat verdict: reviewID is empty"},
        {QevSeatVerdict::make("r", "\t", "k", Kind::confirmed, kStoredAt),
         "Unattributable seat verdict: seat is empty"},
        {QevSeatVerdict::make("r", "zen", "", Kind::confirmed, kStoredAt),
         "Unattributable seat verdict: findingKey is empty"},
    };
    for (const auto& c : cases) {
        auto result = store->record(c.verdict);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, QevSeatVerdictStoreError::Kind::invalidVerdict);
        EXPECT_EQ(result.error().errorDescription(), c.description);
    }
    // Validation happens before any file is created, so the folder is still empty.
    EXPECT_TRUE(entries(verdictsFolder()).empty());
    // Any seat word is accepted: the seat need not be one of the four.
    EXPECT_TRUE(store->record(QevSeatVerdict::make("r", "Guest Seat", "k", Kind::confirmed, kStoredAt)));
}

TEST(QevSeatVerdictStore, NeverOverwritesADifferentRecordUnderItsName) {
    auto store = openStore();
    const auto v = verdict(Kind::artifact);
    const auto path = *store->fileURL(v);
    // A foreign file already sits at the exact name this verdict would take.
    writeFile(path, "{\"someone\":\"else\"}");
    auto result = store->record(v);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().errorDescription(),
              "Cannot atomically store seat verdict at " + path +
                  ": a different record already occupies this name (digest collision)");
    // The occupant is left byte for byte as it was.
    EXPECT_EQ(readFile(path), "{\"someone\":\"else\"}");
}

// Every unreadable kind of entry is reported, never followed, never deleted
// or rewritten; moved aside only once it has stood still past the grace.
TEST(QevSeatVerdictStore, SetsUnreadableRecordsAsideAfterTheGrace) {
    auto store = openStore();
    const auto good = verdict(Kind::confirmed);
    ASSERT_TRUE(store->record(good));
    const std::string goodPath = *store->fileURL(good);

    struct Bad {
        std::string name;
        std::function<void(const std::string&)> make;
    };
    // A valid record outside the folder, reachable only through the link made below; following the
    // link would turn it up as a good verdict.
    const std::string outside = testsupport::TestEnv::current().root + "/elsewhere.json";
    writeFile(outside, readFile(fixturePath("verdicts/valid.json")));
    // The four bad entries are listed in name order, and the checks below match the load's
    // unreadable list against them by position.
    const Bad bad[] = {
        {"verdict-corrupt.json",
         [](const std::string& p) { writeFile(p, readFile(fixturePath("verdicts/corrupt.json"))); }},
        {"verdict-folder.json", [](const std::string& p) { fs::create_directories(p); }},
        {"verdict-link.json", [&](const std::string& p) { fs::create_symlink(outside, p); }},
        {"verdict-truncated.json",
         [](const std::string& p) { writeFile(p, readFile(fixturePath("verdicts/truncated.json"))); }},
    };
    for (const auto& b : bad) b.make(verdictsFolder() + "/" + b.name);
    // A copy of a good record under another name is read twice and reduced
    // to one current verdict by the ledger.
    fs::copy_file(goodPath, verdictsFolder() + "/verdict-copy.json");
    // Entries that are no records are ignored by every load.
    writeFile(verdictsFolder() + "/.DS_Store", "x");
    writeFile(verdictsFolder() + "/notes.txt", "x");
    writeFile(verdictsFolder() + "/other.json", "{}");
    writeFile(verdictsFolder() + "/.verdict-ABC.tmp", "{");

    const TimePoint now = std::chrono::system_clock::now();
    // Backdating by ten seconds keeps them inside the grace at now, and makes them 121 s old at
    // the later load, which the test expects to be past it.
    for (const auto& b : bad) setVerdictModified(verdictsFolder() + "/" + b.name, now - std::chrono::seconds(10));

    // The strict read stops with corruptVerdict naming verdict-corrupt.json and returns no
    // verdicts at all.
    auto strict = store->allVerdicts();
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().kind, QevSeatVerdictStoreError::Kind::corruptVerdict);
    EXPECT_EQ(strict.error().path, verdictsFolder() + "/verdict-corrupt.json");
    EXPECT_TRUE(strict.error().errorDescription().starts_with("Corrupt seat verdict at " + verdictsFolder() +
                                                              "/verdict-corrupt.json: "));
    EXPECT_FALSE(store->currentVerdicts());

    // The tolerant load returns the good record twice (the original and its copy) and lists all
    // four bad entries, not yet moved because they are only ten seconds old.
    auto fresh = store->load(now);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->verdicts, (std::vector<QevSeatVerdict>{good, good}));
    ASSERT_EQ(fresh->unreadable.size(), 4u);
    EXPECT_FALSE(fresh->isComplete());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fresh->unreadable[i].path, verdictsFolder() + "/" + bad[i].name);
        EXPECT_FALSE(fresh->unreadable[i].quarantined) << bad[i].name;
        EXPECT_FALSE(fresh->unreadable[i].reason.empty());
        // symlink_status checks the entry itself, so the link is tested as a link rather than
        // through its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(verdictsFolder() + "/" + bad[i].name)));
    }

    auto later = store->load(now + std::chrono::seconds(111));  // 121 s after the change
    ASSERT_TRUE(later);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(later->unreadable[i].quarantined) << bad[i].name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(verdictsFolder() + "/corrupt/" + bad[i].name))) << bad[i].name;
    }
    EXPECT_TRUE(fs::is_symlink(verdictsFolder() + "/corrupt/verdict-link.json"));  // the link moved, not its target
    EXPECT_EQ(readFile(outside), readFile(fixturePath("verdicts/valid.json")));
    EXPECT_EQ(readFile(verdictsFolder() + "/corrupt/verdict-truncated.json"),
              readFile(fixturePath("verdicts/truncated.json")));

    // Once the bad entries are moved aside nothing unreadable is left, so the load is complete and
    // currentVerdicts succeeds, folding the copy into one verdict.
    auto settled = store->load(now + std::chrono::hours(1));
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->isComplete());
    EXPECT_EQ(settled->verdicts.size(), 2u);
    auto current = store->currentVerdicts();
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, std::vector<QevSeatVerdict>{good});
}

TEST(QevSeatVerdictStore, DoesNotReplaceAnEarlierQuarantinedFileOfTheSameName) {
    auto store = openStore();
    writeFile(verdictsFolder() + "/corrupt/verdict-x.json", "first");
    writeFile(verdictsFolder() + "/verdict-x.json", "second");
    // An hour ahead is past the grace, so the entry would be moved if its quarantine name were
    // free.
    const TimePoint now = std::chrono::system_clock::now() + std::chrono::hours(1);
    auto load = store->load(now);
    ASSERT_TRUE(load);
    ASSERT_EQ(load->unreadable.size(), 1u);
    // The name is already taken in corrupt, so the entry is reported but stays where it is, and
    // neither file changes.
    EXPECT_FALSE(load->unreadable[0].quarantined);
    EXPECT_EQ(readFile(verdictsFolder() + "/corrupt/verdict-x.json"), "first");
    EXPECT_EQ(readFile(verdictsFolder() + "/verdict-x.json"), "second");
}

TEST(QevSeatVerdictStore, ReportsAFolderThatWentAway) {
    auto store = openStore();
    // Removing the folder after opening makes both the read and the write fail, each with its own
    // error kind.
    fs::remove_all(verdictsFolder());
    auto load = store->load(std::chrono::system_clock::now());
    ASSERT_FALSE(load);
    EXPECT_EQ(load.error().kind, QevSeatVerdictStoreError::Kind::directoryUnavailable);
    // The description carries the system's error text for the missing folder.
    EXPECT_EQ(load.error().errorDescription(),
              "Cannot open seat verdict directory " + verdictsFolder() + ": No such file or directory");
    auto write = store->record(verdict(Kind::confirmed));
    ASSERT_FALSE(write);
    EXPECT_EQ(write.error().kind, QevSeatVerdictStoreError::Kind::writeFailed);
}

TEST(QevSeatVerdictStore, RefusesAVerdictFolderReachedThroughALink) {
    const std::string real = testsupport::TestEnv::current().root + "/real";
    fs::create_directories(real);
    fs::create_symlink(real, verdictsFolder());
    // Tests run as root, and a root-owned link in a root-owned folder counts
    // as the system's own; a link a user made is owned by that user.
    ASSERT_EQ(::lchown(verdictsFolder().c_str(), 1000, 1000), 0);
    // Opening through a link owned by an ordinary user is refused as directoryUnavailable.
    auto store = QevSeatVerdictStore::open(verdictsFolder());
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().kind, QevSeatVerdictStoreError::Kind::directoryUnavailable);
}

TEST(QevSeatVerdictStore, WritersRacingOnOneRecordStoreItOnce) {
    auto first = openStore();
    auto second = openStore();
    const auto v = verdict(Kind::retracted);
    // Eight writers alternate between two independently opened stores on one folder, all recording
    // the same verdict.
    std::vector<QevSeatVerdictStore::Result<QevSeatVerdictWriteResult>> results(8);
    {
        // The jthreads join as this block ends, so every result is filled in before the checks.
        std::vector<std::jthread> writers;
        for (std::size_t i = 0; i < results.size(); ++i)
            writers.emplace_back([&, i] { results[i] = (i % 2 ? first : second)->record(v); });
    }
    int recorded = 0;
    for (const auto& r : results) {
        ASSERT_TRUE(r) << r.error().errorDescription();
        if (*r == QevSeatVerdictWriteResult::recorded())
            ++recorded;
        else
            EXPECT_EQ(*r, QevSeatVerdictWriteResult::duplicate());
    }
    // Exactly one writer records the file; every other one finds the identical file already there
    // and reports duplicate.
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(entries(verdictsFolder()).size(), 1u);  // no temporary file is left behind
}

TEST(QevSeatVerdictStore, SlugsKeepSafeCharactersAndStayShort) {
    struct Case {
        std::string text;
        std::string slug;
    };
    // Unsafe characters map to '_', and a run of them maps to a single '_'. An underscore already
    // present stays, an empty text gives x, and the slug is cut to 40 characters.
    const Case cases[] = {
        {"r1|zen|a/b c", "r1_zen_a_b_c"},
        {"a//b", "a_b"},
        {"a_/b", "a__b"},
        {"", "x"},
        {"|||", "_"},
        {"caf\u00e9|cafe\u0301|x\r\ny", "caf_caf_x_y"},  // é in either form is one character
        {std::string(50, 'a'), std::string(40, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(QevSeatVerdictStore::slug(c.text), c.slug) << c.text;

    // Two identities with one long slug still get apart through the digest.
    auto store = openStore();
    // Forty-five 'r' plus a distinguishing digit: both slugs are cut to the same 40 'r', so only
    // the digest parts can tell the files apart.
    const std::string prefix(45, 'r');
    const auto a = *store->fileURL(QevSeatVerdict::make(prefix + "1", "zen", "k", Kind::confirmed, kStoredAt));
    const auto b = *store->fileURL(QevSeatVerdict::make(prefix + "2", "zen", "k", Kind::confirmed, kStoredAt));
    EXPECT_EQ(fs::path(a).filename().string().substr(0, 49), "verdict-" + std::string(40, 'r') + "-");
    // The last 22 characters are the dash, second part and .json; what is left still differs, so
    // the first digest part separates the identities.
    EXPECT_NE(a.substr(0, a.size() - 22), b.substr(0, b.size() - 22));
}

}  // namespace
}  // namespace qevkit

namespace qevkit {
namespace {

// Opening the store sweeps the temporary files of records killed before
// their move, once past the grace period; nothing else is touched.
TEST(QevSeatVerdictStore, OpeningSweepsStaleTemporaryRecords) {
    fs::create_directories(verdictsFolder());
    // Stale and fresh share the UUID-shaped temporary name pattern; other shares only the prefix.
    const std::string stale = verdictsFolder() + "/.verdict-0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D.tmp";
    const std::string fresh = verdictsFolder() + "/.verdict-1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D.tmp";
    const std::string other = verdictsFolder() + "/.verdict-notes.tmp";
    for (const auto& path : {stale, fresh, other}) writeFile(path, "{");
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    // Only stale and other are aged an hour; fresh keeps the current time.
    for (const auto& path : {stale, other}) ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    // Opening alone triggers the sweep: the aged UUID-named file goes, the fresh one is still
    // inside the grace, and the non-matching name is left alone despite its age.
    openStore();
    EXPECT_EQ(entries(verdictsFolder()),
              (std::vector<std::string>{".verdict-1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D.tmp", ".verdict-notes.tmp"}));
}

}  // namespace
}  // namespace qevkit
