/*
 * Tests the claim files that let one process, and no other, show a banner for a given key. claim
 * creates an entry named from the key in a claims folder under the support folder, and prune
 * removes entries old enough to go. name turns arbitrary keys into usable file names. The name
 * tests fix the unchanged form for plain keys and the replaced, cut and hashed form for the rest.
 * The claim tests cover one-time success, the folder's 0700 mode, refusal without the support
 * folder or through a symlinked claims folder, and forked processes racing on one key.
 */
#include "qevkit/notifications/queue/notify_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "queue_fixture.h"

namespace {

using namespace notifytest;
namespace Claim = qevkit::QevNotifyClaim;

// The support folder must exist before claiming, since claim fails rather than creating it.
struct NotifyClaimTest : ::testing::Test, QueueFixture {
    void SetUp() override { std::filesystem::create_directories(support); }
};

// These keys use only letters, digits, '-', '.' and '_'. Even "..." and a 200-character key come
// back unchanged, so 200 characters is not yet cut.
TEST(NotifyClaimName, AKeyOfSafeCharactersStandsAsItIs) {
    for (const std::string& key : std::vector<std::string>{"k-1", "...", "qev_2026.03.01-a1b2", std::string(200, 'k')})
        EXPECT_EQ(Claim::name(key), key);
}

// Every other key is replaced and cut, then carries the hash of the whole
// key: ids that differ past the cut, or only in replaced characters, keep
// claims of their own, so neither banner is dropped for the other's.
TEST(NotifyClaimName, KeysThatAreChangedStayApart) {
    // 250 characters, past the 200-character cut, so the two keys built from it differ only after
    // the cut.
    const std::string longKey(250, 'k');
    // Pairs that would collide without the hash: "a/b", "a:b" and "a_b"; "_" and "___"; the empty
    // key; the dot names; and a 201-character key.
    const std::vector<std::string> keys = {
        "a/b", "a:b", "a_b", "é日本", "___", "", ".", "..", "_", longKey + "x", longKey + "y", std::string(201, 'k'),
    };
    std::set<std::string> names;
    for (const auto& key : keys) {
        const std::string name = Claim::name(key);
        names.insert(name);
        EXPECT_NE(name, ".") << key;
        EXPECT_NE(name, "..") << key;
        EXPECT_FALSE(name.empty()) << key;
        EXPECT_LE(name.size(), 255u) << key;  // a file name
        EXPECT_EQ(name.find('/'), std::string::npos) << key;
    }
    // A set as large as the input means no two keys share a name.
    EXPECT_EQ(names.size(), keys.size());

    // The layout is 200 kept characters, then '~', then a 32-character suffix, for 233 in all.
    const std::string cut = Claim::name(longKey + "x");
    EXPECT_EQ(cut.substr(0, 201), std::string(200, 'k') + "~");
    EXPECT_EQ(cut.size(), 233u);
    // Replacement works per character, not per byte: the three non-ASCII characters become three
    // underscores.
    EXPECT_TRUE(Claim::name("a/b").starts_with("a_b~"));
    EXPECT_TRUE(Claim::name("é日本").starts_with("___~"));
    // The same key gives the same name each time, so a second claim of a key finds the first
    // claim's file.
    EXPECT_EQ(Claim::name("a/b"), Claim::name("a/b"));
}

// A claim stands until prune removes it. With the clock 30 days ahead, k-1 is older than
// kPruneAge, so after pruning it can be claimed again.
TEST_F(NotifyClaimTest, ClaimsOnceUntilPruned) {
    EXPECT_EQ(Claim::claim("k-1", support), Claim::Outcome::claimed);
    EXPECT_EQ(Claim::claim("k-1", support), Claim::Outcome::alreadyClaimed);
    struct stat st {};
    ASSERT_EQ(::stat(Claim::folder(support).c_str(), &st), 0);
    // The claims folder is private to its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Claim::prune(support, now + std::chrono::days{30}, Claim::kPruneAge);
    EXPECT_EQ(Claim::claim("k-1", support), Claim::Outcome::claimed);
}

// Prune removes only claim entries past the age limit. A plain file, a folder with content and a
// symlink survive even 30 days ahead, while the young claim goes.
TEST_F(NotifyClaimTest, PruneLeavesYoungClaimsFilesLinksAndFullFolders) {
    ASSERT_EQ(Claim::claim("young", support), Claim::Outcome::claimed);
    const std::string claims = Claim::folder(support);
    testsupport::writeFile(claims + "/file", "x");
    testsupport::writeFile(claims + "/full/inner", "x");
    ::symlink("/tmp", (claims + "/link").c_str());
    Claim::prune(support, std::chrono::system_clock::now() + std::chrono::days{30}, Claim::kPruneAge);
    EXPECT_TRUE(exists(claims + "/file"));
    EXPECT_TRUE(exists(claims + "/full/inner"));
    EXPECT_TRUE(exists(claims + "/link"));
    EXPECT_FALSE(exists(claims + "/young"));

    ASSERT_EQ(Claim::claim("young", support), Claim::Outcome::claimed);
    // At the present moment the fresh claim is younger than kPruneAge, so it stays.
    Claim::prune(support, std::chrono::system_clock::now(), Claim::kPruneAge);
    EXPECT_TRUE(exists(claims + "/young"));
}

// Claim neither creates a missing support folder nor writes through a symlink placed where the
// claims folder goes. Pruning through that symlink also leaves its target empty.
TEST_F(NotifyClaimTest, FailsWithoutTheSupportFolderOrThroughALink) {
    EXPECT_EQ(Claim::claim("k", support + "/missing"), Claim::Outcome::failed);
    EXPECT_FALSE(exists(support + "/missing"));
    std::filesystem::create_directories(support + "/elsewhere");
    ::symlink((support + "/elsewhere").c_str(), Claim::folder(support).c_str());
    EXPECT_EQ(Claim::claim("k", support), Claim::Outcome::failed);
    Claim::prune(support, now, Claim::kPruneAge);
    EXPECT_TRUE(std::filesystem::is_empty(support + "/elsewhere"));
}

// Several processes claim one key at the same moment: exactly one wins.
TEST_F(NotifyClaimTest, RacingProcessesGiveOneWinner) {
    constexpr int kChildren = 8;
    // Five rounds with fresh keys give the race several chances to produce a second winner.
    for (int round = 0; round < 5; ++round) {
        const std::string key = "race-" + std::to_string(round);
        // The pipe is a start gate. Each child blocks in read until the parent writes one byte per
        // child, so all claims start together.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kChildren; ++i) {
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // Each child reports its claim outcome as its exit status and leaves with _exit,
            // skipping the framework's teardown in the copy.
            if (pid == 0) {
                ::close(gate[1]);
                char go;
                // Status 9 marks a failed gate read, so that child counts as neither winner nor
                // loser.
                if (::read(gate[0], &go, 1) != 1) ::_exit(9);
                ::_exit(static_cast<int>(Claim::claim(key, support)));
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        const std::string release(kChildren, 'g');
        ASSERT_EQ(::write(gate[1], release.data(), release.size()), kChildren);
        ::close(gate[1]);
        int winners = 0, losers = 0;
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            if (code == static_cast<int>(Claim::Outcome::claimed)) ++winners;
            if (code == static_cast<int>(Claim::Outcome::alreadyClaimed)) ++losers;
        }
        // Every child must exit as exactly one winner or one loser; a failed claim would show up
        // as a missing loser.
        EXPECT_EQ(winners, 1);
        EXPECT_EQ(losers, kChildren - 1);
    }
}

}  // namespace
