/*
 * Tests LiveTranscriptReader through its read calls, its memo and its counters, using real files,
 * a FIFO and procfs. readAll, read, readTail and readAllWithin each refuse anything that is not a
 * regular file once links are followed. Each call adds to the opens and bytesRead counters, which
 * the tests use to prove that nothing was read. memoized keeps one value per kind and path while
 * the file's size and mtime stay the same. It is trimmed to the 256 most recently used entries
 * when a 513th arrives.
 */
#include "qevkit/live/readers/live_transcript_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/live/live_fixture_home.h"
#include "support/test_env.h"

using qevkit::LiveTranscriptReader;

namespace {

// Every fixture lives under the per-test root from TestEnv, so short names like "f" can be reused
// from one test to the next.
std::string testFile(const std::string& name) { return testsupport::TestEnv::current().root + "/" + name; }

}  // namespace

TEST(LiveTranscriptReader, ReadsBoundedRangesOfRegularFilesOnly) {
    LiveTranscriptReader reader;
    testsupport::writeFile(testFile("f"), "0123456789");
    testsupport::writeFile(testFile("empty"), "");
    std::filesystem::create_directories(testFile("folder"));
    ASSERT_EQ(::mkfifo(testFile("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(testFile("f"), testFile("link"));

    EXPECT_EQ(reader.readAll(testFile("f")), "0123456789");
    EXPECT_EQ(reader.readAll(testFile("f"), 4), "0123");
    EXPECT_EQ(reader.readAll(testFile("empty")), "");
    EXPECT_EQ(reader.readAll(testFile("link")), "0123456789");  // links are followed
    // A directory, a FIFO and a name that does not exist all give nullopt; only the truly empty
    // file gives an empty string.
    for (const char* refused : {"folder", "fifo", "missing"})
        EXPECT_EQ(reader.readAll(testFile(refused)), std::nullopt) << refused;

    // With no count, read runs from the offset to the end of the file: 10 - 7 = 3 bytes.
    EXPECT_EQ(reader.read(testFile("f"), 7), "789");
    EXPECT_EQ(reader.read(testFile("f"), 2, 3), "234");
    // An offset at the end of the file is nullopt, not an empty string, and so is one past it.
    EXPECT_EQ(reader.read(testFile("f"), 10), std::nullopt);
    EXPECT_EQ(reader.read(testFile("f"), 99), std::nullopt);

    auto tail = reader.readTail(testFile("f"), 4);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->data, "6789");
    // start is the size minus the requested count, 10 - 4 = 6, and size reports the whole file
    // rather than the slice.
    EXPECT_EQ(tail->start, 6u);
    EXPECT_EQ(tail->size, 10u);
    // Asking for more than the file holds clamps start to 0 and returns all ten bytes.
    tail = reader.readTail(testFile("f"), 64);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->data, "0123456789");
    EXPECT_EQ(tail->start, 0u);
    // Unlike readAll, readTail on an empty file yields no result at all.
    EXPECT_EQ(reader.readTail(testFile("empty"), 64), std::nullopt);

    auto c = reader.counters();
    // Each of the fourteen calls above counts as one open, including the refused paths and the
    // offsets past the end.
    EXPECT_EQ(c.opens, 14);
    // Only bytes actually returned are counted, in call order: readAll f, prefix, link, then the
    // two reads, then the two tails; the refused calls and the empty file add nothing.
    EXPECT_EQ(c.bytesRead, 10u + 4 + 10 + 3 + 3 + 4 + 10);
}

TEST(LiveTranscriptReader, MemoHoldsWhileSizeAndTimeHold) {
    LiveTranscriptReader reader;
    const std::string f = testFile("session.jsonl");
    testsupport::writeFile(f, "abc");
    // A fixed mtime lets each rewrite keep both size and time, so only the content changes.
    auto fixed = qevkit::TimePoint{std::chrono::seconds{1'700'000'000}};
    livetest::setMtime(f, fixed);
    int computed = 0;
    auto size = [&] {
        ++computed;
        return reader.readAll(f)->size();
    };

    // The first call runs the lambda and stores 3 under ("len", f); the second is served from the
    // memo.
    EXPECT_EQ(reader.memoized("len", f, size), 3u);
    EXPECT_EQ(reader.memoized("len", f, size), 3u);
    EXPECT_EQ(computed, 1);

    // Rewritten in place with the same size and time: still the cached value.
    testsupport::writeFile(f, "xyz");
    livetest::setMtime(f, fixed);
    EXPECT_EQ(reader.memoized("len", f, size), 3u);
    EXPECT_EQ(computed, 1);

    // One byte more: computed again.
    testsupport::writeFile(f, "xyzw");
    livetest::setMtime(f, fixed);
    EXPECT_EQ(reader.memoized("len", f, size), 4u);
    EXPECT_EQ(computed, 2);

    // Another kind keeps its own entry; another type under the same key is a miss.
    EXPECT_EQ(reader.memoized("other", f, size), 4u);
    EXPECT_EQ(computed, 3);
    // A string-typed call under "len" is a miss and replaces the entry, so the next size_t call
    // misses again; memoCount stays 2 because entries are kept per kind and path, not per type.
    EXPECT_EQ(reader.memoized("len", f,
                              [&] {
                                  ++computed;
                                  return std::string("text");
                              }),
              "text");
    EXPECT_EQ(computed, 4);
    EXPECT_EQ(reader.memoized("len", f, size), 4u);
    EXPECT_EQ(computed, 5);
    EXPECT_EQ(reader.memoCount(), 2u);

    // A file that cannot be stat'ed is computed every time and never kept.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(reader.memoized("len", f + ".gone",
                                  [&] {
                                      ++computed;
                                      return 0;
                                  }),
                  0);
    EXPECT_EQ(computed, 7);
    EXPECT_EQ(reader.memoCount(), 2u);
    // computes counts every run of a compute function: five for f, two for the missing file, and
    // none for the hits.
    EXPECT_EQ(reader.counters().computes, 7u);
}

TEST(LiveTranscriptReader, TheMemoIsTrimmedToTheMostRecentlyUsed) {
    LiveTranscriptReader reader;  // capacity 512, trimmed to 256
    const std::string f = testFile("x");
    testsupport::writeFile(f, "x");
    // This fills the memo exactly to its capacity of 512 without trimming.
    for (int i = 0; i < 512; ++i) reader.memoized("k" + std::to_string(i), f, [] { return 1; });
    EXPECT_EQ(reader.memoCount(), 512u);
    // Using k0 makes it recent; the 513th entry trims to the 256 most recent.
    reader.memoized("k0", f, [] { return 1; });
    // After k0 is touched, recency runs k1 … k511, k0, k512, so the 256 kept are k512, k0 and k511
    // down to k258 (2 + 254); k1 through k257 are dropped.
    reader.memoized("k512", f, [] { return 1; });
    EXPECT_EQ(reader.memoCount(), 256u);
    int computed = 0;
    for (const char* kept : {"k0", "k512", "k511", "k258"})
        reader.memoized(kept, f, [&] {
            ++computed;
            return 1;
        });
    EXPECT_EQ(computed, 0);
    reader.memoized("k1", f, [&] {
        ++computed;
        return 1;
    });
    EXPECT_EQ(computed, 1);
}

TEST(LiveTranscriptReader, ReadsAWholeFileOnlyWithinItsLimit) {
    LiveTranscriptReader reader;
    testsupport::writeFile(testFile("f"), "0123456789");
    testsupport::writeFile(testFile("empty"), "");
    std::filesystem::create_directories(testFile("folder"));

    EXPECT_EQ(reader.readAllWithin(testFile("f"), 10), "0123456789");
    EXPECT_EQ(reader.readAllWithin(testFile("empty"), 0), "");
    auto before = reader.counters().bytesRead;
    // A limit below the file's size gives nullopt, whereas readAll with a limit returns a prefix.
    EXPECT_EQ(reader.readAllWithin(testFile("f"), 9), std::nullopt);  // not a prefix: nothing
    EXPECT_EQ(reader.counters().bytesRead, before);                   // its size showed it: nothing read
    EXPECT_EQ(reader.readAllWithin(testFile("folder"), 10), std::nullopt);

    // A huge (sparse) file is refused without being read.
    const std::string huge = testFile("huge.json");
    testsupport::writeFile(huge, R"({"directory":"/huge"})");
    // truncate extends the file to 2^40 bytes as a sparse file, so its size is huge while hardly
    // any disk is used.
    ASSERT_EQ(::truncate(huge.c_str(), 1ll << 40), 0);
    before = reader.counters().bytesRead;
    EXPECT_EQ(reader.readAllWithin(huge, 64ull << 20), std::nullopt);
    EXPECT_EQ(reader.counters().bytesRead, before);

    // A file whose size says nothing (procfs shows 0) is read to its end,
    // and still held to the limit by what actually comes.
    auto status = reader.readAllWithin("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_EQ(reader.readAllWithin("/proc/self/status", 8), std::nullopt);
    // readAll with a limit still returns the first five bytes of the same procfs file.
    EXPECT_EQ(reader.readAll("/proc/self/status", 5), "Name:");
}
