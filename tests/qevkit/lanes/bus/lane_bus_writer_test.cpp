// Sending this application's messages into lanes.
#include "qevkit/lanes/bus/lane_bus_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include "lane_bus_support.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/lanes/bus/lane_mailbox.h"

using lanetest::Mailbox;
using lanetest::namesIn;
namespace fs = std::filesystem;

// slug keeps letters and digits of any script, plus "-" and "_". It turns spaces into hyphens and
// drops everything else, so "../" and shell syntax vanish, and a hundred a's are cut to eighty.
TEST(LaneBusWriter, SlugsKeepLettersAndNumbersOfAnyScript) {
    struct Case {
        std::string subject;
        std::string slug;
    } cases[] = {{"Fix: login/test #2", "Fix-logintest-2"},
                 {"fix the login test", "fix-the-login-test"},
                 {"../../etc/passwd", "etcpasswd"},
                 {"snake_case-and ütf ١٢٣", "snake_case-and-ütf-١٢٣"},
                 {"$(rm -rf ~)", "rm--rf-"},
                 {"", ""},
                 {std::string(100, 'a'), std::string(80, 'a')}};
    for (const auto& c : cases) EXPECT_EQ(qevkit::LaneBusWriter::slug(c.subject), c.slug) << c.subject;
    // Eighty characters of a far script stop short of a name too long to create.
    std::string wide;
    for (int i = 0; i < 80; ++i) wide += "\xF0\x9D\x90\x80";  // MATHEMATICAL BOLD CAPITAL A
    // Eighty four-byte characters would be 320 bytes, so the cut must also respect a byte limit.
    EXPECT_LE(qevkit::LaneBusWriter::slug(wide).size(), qevkit::LaneBusWriter::kSlugMaxBytes);
}

TEST_F(Mailbox, SendingToAFixedLaneCreatesItsFolderPrivately) {
    qevkit::LaneBusReader reader(places(), clock);
    qevkit::LaneBusWriter writer(reader);
    auto path =
        writer.send("web-main", "fix the login test", "Line one\n---\nno front matter", lanetest::at("202601020930"));
    ASSERT_TRUE(path);
    // The name is the stamp, the sender vantorel and the slug. The body is written exactly, with
    // no front matter added. The file is 0600, and the created lane folder and .tessary above it
    // are 0700.
    EXPECT_EQ(*path, root + "/web-main/20260102-0930-vantorel-fix-the-login-test.md");
    EXPECT_EQ(testsupport::readFile(*path), "Line one\n---\nno front matter");
    EXPECT_EQ(lanetest::modeOf(*path), 0600u);
    EXPECT_EQ(lanetest::modeOf(root + "/web-main"), 0700u);
    EXPECT_EQ(lanetest::modeOf(home + "/.tessary"), 0700u);
}

// Sends twenty and forty seconds later share the minute stamp, so they take -2 and -3. namesIn's
// sort puts the suffixed names before the plain one.
TEST_F(Mailbox, TwoSameSubjectSendsInOneMinuteLeaveTwoFiles) {
    fs::create_directories(root + "/repo-app");
    qevkit::LaneBusReader reader(places(), clock);
    qevkit::LaneBusWriter writer(reader);
    const auto now = lanetest::at("202601020930");
    auto first = writer.send("repo-app", "status", "one", now);
    auto second = writer.send("repo-app", "status", "two", now + std::chrono::seconds(20));
    auto third = writer.send("repo-app", "status", "three", now + std::chrono::seconds(40));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(namesIn(root + "/repo-app"),
              (std::vector<std::string>{"20260102-0930-vantorel-status-2.md", "20260102-0930-vantorel-status-3.md",
                                        "20260102-0930-vantorel-status.md"}));
    EXPECT_EQ(testsupport::readFile(*first), "one");
    EXPECT_EQ(testsupport::readFile(*second), "two");
    EXPECT_EQ(testsupport::readFile(*third), "three");
}

// A thousand and more messages with one subject in one minute (an agent
// loop, a script) still each get a file of their own.
TEST_F(Mailbox, ManySameSubjectSendsInOneMinuteAreNeverRefused) {
    const auto now = lanetest::at("202601020930");
    for (int n = 1; n <= 1200; ++n)
        drop("repo-app", "20260102-0930-vantorel-status" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".md");
    qevkit::LaneBusReader reader(places(), clock);
    qevkit::LaneBusWriter writer(reader);
    // Expected suffix 1201, found with no cap on the suffix number.
    auto sent = writer.send("repo-app", "status", "the next one", now);
    ASSERT_TRUE(sent) << sent.error().reason;
    EXPECT_EQ(*sent, root + "/repo-app/20260102-0930-vantorel-status-1201.md");
    EXPECT_EQ(testsupport::readFile(*sent), "the next one");
}

// The free number is found in a number of looks that grows with the
// logarithm of the messages already there, not with their count.
// A send killed between its temporary file and the move leaves the file
// behind; the next send into the lane clears those older than any write
// under way, and nothing else.
TEST_F(Mailbox, ASendClearsTheLanesStaleMessageTemporaries) {
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string stale = drop("web-main", ".20260101-0900-vantorel-old.md." + uuid, "half");
    const std::string fresh = drop("web-main", ".20260102-0929-vantorel-now.md." + uuid, "half");
    const std::string seenTemporary = drop("web-main", "..seen." + uuid);
    const std::string notOurs = drop("web-main", ".notes.txt." + uuid);
    const std::string message = drop("web-main", "20260101-0900-agent7-hello.md");
    // The stale temporary, the .seen temporary, the foreign temporary and the real message are
    // backdated by an hour, while the fresh one keeps its current time. Only the old temporary of
    // a message is expected to go.
    const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto& path : {stale, seenTemporary, notOurs, message}) ::utimensat(AT_FDCWD, path.c_str(), old, 0);

    qevkit::LaneBusReader reader(places(), clock);
    ASSERT_TRUE(qevkit::LaneBusWriter(reader).send("web-main", "status", "ok", lanetest::at("202601020930")));
    EXPECT_FALSE(fs::exists(stale));
    for (const auto& path : {fresh, seenTemporary, notOurs, message}) EXPECT_TRUE(fs::exists(path)) << path;
}

// The predicate says whether a suffix is taken, and freeSuffix returns the first one not taken
// from the start given. The caps allow two looks per bit: 128 for any count, and 80 from a
// million, the largest count being below 2^37.
TEST(LaneBusWriter, TheFreeSuffixIsFoundInFewLooks) {
    for (const long long count : {0LL, 1LL, 2LL, 998LL, 999LL, 1'000'000LL, 123'456'789'012LL}) {
        int looks = 0;
        auto taken = [&](long long n) {
            ++looks;
            return n <= count;
        };
        EXPECT_EQ(qevkit::LaneBusWriter::freeSuffix(taken, 1), count + 1) << count;
        EXPECT_LE(looks, 2 * 64) << count;
        if (count >= 1'000'000) {
            EXPECT_LE(looks, 2 * 40) << count;
        }
    }
    // From a number on, as after a name taken meanwhile by another sender.
    auto fromFive = [](long long n) { return n <= 9; };
    EXPECT_EQ(qevkit::LaneBusWriter::freeSuffix(fromFive, 5), 10);
    // When every suffix is taken the result is std::nullopt, not an endless search.
    EXPECT_EQ(qevkit::LaneBusWriter::freeSuffix([](long long) { return true; }, 1), std::nullopt);
}

// A lane that is neither fixed nor an existing repo- folder is refused. The reason lists the valid
// lanes in lane order, and no folder is made.
TEST_F(Mailbox, AnUnknownLaneIsRefusedNamingTheLanesThereAre) {
    fs::create_directories(root + "/repo-app");
    qevkit::LaneMailbox mailbox(places(), clock);
    auto sent = mailbox.send("repo-nowhere", "hi", "body");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(),
              "Unknown lane 'repo-nowhere'. Valid lanes: web-main, ios-native, ipados-native, broadcast, repo-app");
    EXPECT_FALSE(fs::exists(root + "/repo-nowhere"));
}

// The link is refused with a plain reason before anything is written, and its target stays empty.
TEST_F(Mailbox, ALaneFolderThatIsALinkIsRefused) {
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(root);
    fs::create_symlink(elsewhere, root + "/web-main");
    qevkit::LaneMailbox mailbox(places(), clock);
    auto sent = mailbox.send("web-main", "hi", "body");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(),
              "The folder of lane web-main is a link, and links are never followed: nothing was written.");
    EXPECT_TRUE(namesIn(elsewhere).empty());
}

// When .tessary itself is a link, the refusal carries the system's not-a-directory text, and the
// target stays empty.
TEST_F(Mailbox, ALinkedBusFolderIsRefusedWithItsReason) {
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, home + "/.tessary");
    qevkit::LaneMailbox mailbox(places(), clock);
    auto sent = mailbox.send("web-main", "hi", "body");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(), "Not a directory");
    EXPECT_TRUE(namesIn(elsewhere).empty());
}

// The send takes its stamp from the clock's current time. Reading back gives sender vantorel and
// the subject with its hyphens turned back into spaces, and marking done moves the file into the
// lane's done folder.
TEST_F(Mailbox, WhatIsSentIsReadBackAndDoneThroughTheMailbox) {
    qevkit::LaneMailbox mailbox(places(), clock);
    clock->set(lanetest::at("202601020930"));
    ASSERT_TRUE(mailbox.send("ios-native", "Build is green", "ok"));
    auto unread = mailbox.unread();
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].sender, "vantorel");
    EXPECT_EQ(unread[0].subject, "Build is green");
    EXPECT_EQ(unread[0].sentAt, lanetest::at("202601020930"));
    ASSERT_TRUE(mailbox.markDone(unread[0]));
    EXPECT_TRUE(mailbox.unread().empty());
    EXPECT_TRUE(fs::exists(root + "/ios-native/done/20260102-0930-vantorel-Build-is-green.md"));
}
