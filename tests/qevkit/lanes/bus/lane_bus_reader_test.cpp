// The mailbox read in a temporary home: lanes, unread messages across them,
// seen and done marks, and this application's broadcast read marks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>

#include "lane_bus_support.h"
#include "qevkit/lanes/bus/lane_bus_reader.h"
#include "qevkit/lanes/bus/lane_marks.h"

using lanetest::Mailbox;
using lanetest::namesIn;
namespace fs = std::filesystem;

namespace {

// Message ids have the form lane/filename. Collecting them lets a whole expected order be compared
// in one assertion.
std::vector<std::string> ids(const std::vector<qevkit::LaneMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.id);
    return out;
}

}  // namespace

// Reading never creates the bus root. With no root, the four fixed lanes are still listed in their
// set order.
TEST_F(Mailbox, AMissingRootListsTheFixedLanesAndNothingUnread) {
    qevkit::LaneBusReader reader(places(), clock);
    EXPECT_EQ(reader.lanes(), (std::vector<std::string>{"web-main", "ios-native", "ipados-native", "broadcast"}));
    EXPECT_TRUE(reader.unreadMessages().empty());
    EXPECT_FALSE(fs::exists(root));
}

// Expected: the fixed lanes first, then sorted real folders named "repo-" plus a name, then
// unscoped last. Left out are the regular file repo-file, the link repo-app, the bare repo-, the
// doubled hyphen in repo-a--b, repo-My-App with its capitals and the hidden .autonomous.
TEST_F(Mailbox, OnlyRealFoldersWithLaneNamesAreLanesAndUnscopedComesLast) {
    for (const char* folder :
         {"unscoped", "repo-zeta", "repo-alpha", "repo-My-App", "repo-", "repo-a--b", ".autonomous"})
        fs::create_directories(root + "/" + folder);
    testsupport::writeFile(root + "/repo-file", "not a folder");
    fs::create_symlink(root + "/repo-alpha", root + "/repo-app");
    qevkit::LaneBusReader reader(places(), clock);
    EXPECT_EQ(reader.lanes(), (std::vector<std::string>{"web-main", "ios-native", "ipados-native", "broadcast",
                                                        "repo-alpha", "repo-zeta", "unscoped"}));
}

// Only files named stamp-sender-subject.md at the top of a lane count. Left out are notes.txt, a
// folder named like a message, anything under done/, a name listed in .seen, and a message whose
// sender is the lane it sits in.
TEST_F(Mailbox, UnreadAcrossLanesNewestFirstLeavingOutSeenOwnAndOtherFiles) {
    drop("web-main", "20260102-0930-repo-app-older.md");
    drop("repo-app", "20260103-1000-web-main-newest.md");
    drop("repo-app", "20260103-1000-agent7-same-minute.md");
    drop("repo-app", "20260102-1200-repo-app-note-to-self.md");
    drop("repo-app", "20260101-0800-agent7-seen-already.md");
    drop("repo-app", "notes.txt");
    drop("repo-app", "20260101-0800-agent7-done.md/inside", "a folder named like a message");
    drop("repo-app", "done/20260101-0700-agent7-finished.md");
    // .seen holds one file name per line; the extra blank line is ignored.
    testsupport::writeFile(root + "/repo-app/.seen", "20260101-0800-agent7-seen-already.md\n\n");
    qevkit::LaneBusReader reader(places(), clock);
    auto unread = reader.unreadMessages();
    // Equal times keep lane order, then name order.
    EXPECT_EQ(ids(unread), (std::vector<std::string>{"repo-app/20260103-1000-agent7-same-minute.md",
                                                     "repo-app/20260103-1000-web-main-newest.md",
                                                     "web-main/20260102-0930-repo-app-older.md"}));
    // The sender may itself contain a hyphen, as web-main does. What follows it, up to .md, is the
    // subject.
    EXPECT_EQ(unread[1].sender, "web-main");
    EXPECT_EQ(unread[1].subject, "newest");
    EXPECT_EQ(unread[1].path, root + "/repo-app/20260103-1000-web-main-newest.md");
}

// A .seen that cannot be read as a file is treated as holding no marks, so the message still shows
// as unread instead of the read failing.
TEST_F(Mailbox, AnUnreadableSeenFileCountsAsEmpty) {
    drop("repo-app", "20260103-1000-agent7-hello.md");
    fs::create_directories(root + "/repo-app/.seen");  // a folder where the marks file belongs
    qevkit::LaneBusReader reader(places(), clock);
    EXPECT_EQ(reader.unreadMessages().size(), 1u);
}

// The stamp is no real time, yet the first read yields one. That result is stored per name, so
// moving the clock on five minutes returns the same time, and the memo holds one entry.
TEST_F(Mailbox, ANameIsParsedOnceSoAnUnrealStampKeepsItsFirstTime) {
    drop("repo-app", "20261399-9999-agent7-odd.md");
    qevkit::LaneBusReader reader(places(), clock);
    const auto first = reader.unreadMessages().at(0).sentAt;
    clock->advance(std::chrono::minutes(5));
    EXPECT_EQ(reader.unreadMessages().at(0).sentAt, first);
    EXPECT_EQ(reader.parseMemoSize(), 1u);
}

// done/ already holds the name and its -2 form, so the move takes -3 and leaves both older files
// as they were. The original name is written to .seen, mode 0600, which hides the message from
// later reads.
TEST_F(Mailbox, MarkingDoneMovesToTheNextFreeNameAndMarksSeen) {
    const std::string name = "20260103-1000-agent7-hello.md";
    drop("repo-app", "done/" + name, "first");
    drop("repo-app", "done/20260103-1000-agent7-hello-2.md", "second");
    drop("repo-app", name, "third");
    qevkit::LaneBusReader reader(places(), clock);
    auto unread = reader.unreadMessages();
    ASSERT_EQ(unread.size(), 1u);
    ASSERT_TRUE(reader.markDone(unread[0]));
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/done/20260103-1000-agent7-hello-3.md"), "third");
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/done/" + name), "first");
    EXPECT_FALSE(fs::exists(root + "/repo-app/" + name));
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/.seen"), name + "\n");
    EXPECT_EQ(lanetest::modeOf(root + "/repo-app/.seen"), 0600u);
    EXPECT_TRUE(reader.unreadMessages().empty());
}

// A file system without the no-replace rename, where another writer takes
// the free done name between the look and the move.
TEST_F(Mailbox, WithoutTheNoReplaceRenameADoneMoveLinksAndNeverReplaces) {
    const std::string name = "20260103-1000-agent7-hello.md";
    drop("repo-app", name, "ours");
    qevkit::LaneBusReader reader(places(), clock);
    // Starts from the real system calls and replaces only renameNoReplace, so link and the rest
    // still act on the disk.
    qevkit::NoReplaceMove::Calls calls = qevkit::NoReplaceMove::system();
    int renames = 0;
    // On its first call the fake creates the target file, as a rival writer would. Every call then
    // fails with EINVAL, and the expected outcome shows markDone falling back to linking.
    calls.renameNoReplace = [&](int, const char*, int toFolder, const char* to) {
        if (renames++ == 0) {
            const int fd = ::openat(toFolder, to, O_CREAT | O_WRONLY | O_EXCL, 0600);
            EXPECT_EQ(::write(fd, "theirs", 6), 6);
            ::close(fd);
        }
        errno = EINVAL;
        return -1;
    };
    reader.setMoveCalls(calls);
    auto unread = reader.unreadMessages();
    ASSERT_EQ(unread.size(), 1u);
    ASSERT_TRUE(reader.markDone(unread[0]));
    // The rival's file keeps the name it took. Ours is linked under the next name, -2, and removed
    // from the lane, leaving exactly those two files in done.
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/done/" + name), "theirs");
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/done/20260103-1000-agent7-hello-2.md"), "ours");
    EXPECT_FALSE(fs::exists(root + "/repo-app/" + name));
    EXPECT_EQ(namesIn(root + "/repo-app/done").size(), 2u);

    // Neither rename nor link: refused, the message where it was.
    drop("repo-app", "20260103-1100-agent7-again.md", "kept");
    // With link failing too, markDone reports EPERM, the message stays with its content, and done
    // gains nothing.
    calls.link = [](int, const char*, int, const char*) {
        errno = EPERM;
        return -1;
    };
    reader.setMoveCalls(calls);
    unread = reader.unreadMessages();
    ASSERT_EQ(unread.size(), 1u);
    auto refused = reader.markDone(unread[0]);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().error, EPERM);
    EXPECT_EQ(testsupport::readFile(root + "/repo-app/20260103-1100-agent7-again.md"), "kept");
    EXPECT_EQ(namesIn(root + "/repo-app/done").size(), 2u);
}

// freeDoneName takes an open folder descriptor and a name. The suffix goes before the extension,
// or at the end when there is none. With -2 through -999 all taken it gives up with EEXIST, so 999
// is the last suffix tried.
TEST_F(Mailbox, FreeDoneNamesWithAndWithoutExtension) {
    fs::create_directories(root + "/done");
    testsupport::writeFile(root + "/done/README", "x");
    testsupport::writeFile(root + "/done/a.md", "x");
    qevkit::LaneBusReader reader(places(), clock);
    const int fd = ::open((root + "/done").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(qevkit::LaneBusReader::freeDoneName(fd, "b.md"), "b.md");
    EXPECT_EQ(qevkit::LaneBusReader::freeDoneName(fd, "a.md"), "a-2.md");
    EXPECT_EQ(qevkit::LaneBusReader::freeDoneName(fd, "README"), "README-2");
    for (int n = 2; n <= 999; ++n) testsupport::writeFile(root + "/done/a-" + std::to_string(n) + ".md", "x");
    auto full = qevkit::LaneBusReader::freeDoneName(fd, "a.md");
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().error, EEXIST);
    ::close(fd);
}

// Broadcast messages stay in place, with no done folder or lane .seen. The name goes to
// lane-bus-broadcast-read.txt in the support folder, mode 0600, after which the message no longer
// reads as unread.
TEST_F(Mailbox, ABroadcastStaysAndIsMarkedReadInTheSupportFolderOnce) {
    const std::string name = "20260103-1000-web-main-all-hands.md";
    drop("broadcast", name);
    qevkit::LaneBusReader reader(places(), clock);
    auto unread = reader.unreadMessages();
    ASSERT_EQ(unread.size(), 1u);
    ASSERT_TRUE(reader.markDone(unread[0]));
    EXPECT_TRUE(fs::exists(root + "/broadcast/" + name));
    EXPECT_FALSE(fs::exists(root + "/broadcast/done"));
    EXPECT_FALSE(fs::exists(root + "/broadcast/.seen"));
    const std::string marks = support + "/lane-bus-broadcast-read.txt";
    EXPECT_EQ(testsupport::readFile(marks), name + "\n");
    EXPECT_EQ(lanetest::modeOf(marks), 0600u);
    EXPECT_TRUE(reader.unreadMessages().empty());
    // A second mark leaves the file as it is: not even rewritten.
    const auto inode = lanetest::inodeOf(marks);
    ASSERT_TRUE(reader.markDone(unread[0]));
    EXPECT_EQ(lanetest::inodeOf(marks), inode);
}

TEST_F(Mailbox, UnreadableBroadcastMarksFailTheMarkAndLoseNothing) {
    drop("broadcast", "20260103-1000-web-main-all-hands.md");
    const std::string marks = support + "/lane-bus-broadcast-read.txt";
    // A folder at the marks path decodes as not a regular file, which maps to EINVAL. The mark is
    // refused, the folder is left alone, and the broadcast stays unread.
    fs::create_directories(marks);  // a folder where the marks file belongs
    qevkit::LaneBusReader reader(places(), clock);
    auto unread = reader.unreadMessages();
    ASSERT_EQ(unread.size(), 1u);
    auto done = reader.markDone(unread[0]);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().error, EINVAL);
    EXPECT_TRUE(fs::is_directory(marks));
    EXPECT_EQ(reader.unreadMessages().size(), 1u);
}

// A fixed lane and a repo- lane are both links to one folder holding a message, and neither yields
// unread mail.
TEST_F(Mailbox, LaneFoldersThatAreLinksAreNeverRead) {
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
    testsupport::writeFile(elsewhere + "/20260103-1000-agent7-hello.md", "x");
    fs::create_directories(root);
    fs::create_symlink(elsewhere, root + "/web-main");
    fs::create_symlink(elsewhere, root + "/repo-linked");
    qevkit::LaneBusReader reader(places(), clock);
    EXPECT_TRUE(reader.unreadMessages().empty());
    // Nor moved through: a done mark of a made-up message is refused.
    qevkit::LaneMessage forged{"web-main/20260103-1000-agent7-hello.md",        "web-main", "agent7", "hello", {},
                               root + "/web-main/20260103-1000-agent7-hello.md"};
    // LaneMessage fields by position: id, lane, sender, subject, time, path. markDone refuses the
    // forged message, and nothing is moved or created in the link target.
    EXPECT_FALSE(reader.markDone(forged));
    EXPECT_TRUE(fs::exists(elsewhere + "/20260103-1000-agent7-hello.md"));
    EXPECT_FALSE(fs::exists(elsewhere + "/done"));
}

// Each forged message points outside its lane: a home file, a path climbing out with "..", a lane
// named "../..", and a file in another lane. Each one is refused with EINVAL, the home file stays
// intact, and the real message stays unread.
TEST_F(Mailbox, ADoneMarkMovesOnlyAMessageOfItsOwnLane) {
    drop("repo-app", "20260103-1000-agent7-hello.md");
    testsupport::writeFile(home + "/precious.md", "keep");
    qevkit::LaneBusReader reader(places(), clock);
    struct Case {
        std::string lane;
        std::string path;
    } cases[] = {{"repo-app", home + "/precious.md"},
                 {"repo-app", root + "/repo-app/../../../precious.md"},
                 {"../..", root + "/../../precious.md"},
                 {"repo-app", root + "/web-main/20260103-1000-agent7-hello.md"}};
    for (const auto& c : cases) {
        qevkit::LaneMessage forged{c.lane + "/x", c.lane, "agent7", "x", {}, c.path};
        auto done = reader.markDone(forged);
        ASSERT_FALSE(done) << c.path;
        EXPECT_EQ(done.error().error, EINVAL) << c.path;
    }
    EXPECT_EQ(testsupport::readFile(home + "/precious.md"), "keep");
    EXPECT_EQ(reader.unreadMessages().size(), 1u);
}

// decode turns a read outcome into sorted, distinct lines: an absent file gives none, and blank
// lines, "\r" endings and repeats drop out. Refusals map to errno values: too large to EFBIG, not
// a regular file to EINVAL, unreadable keeps its errno, and bytes that do not form valid text give
// EILSEQ.
TEST(LaneMarks, DecodeGivesLinesOrWhyNot) {
    using Outcome = qevkit::QevSafeRead::Outcome;
    EXPECT_EQ(qevkit::LaneMarks::decode(Outcome::absent()), qevkit::LaneMarks::Lines{});
    EXPECT_EQ(qevkit::LaneMarks::decode(Outcome::ofData("b.md\n\na.md\r\nb.md")),
              (qevkit::LaneMarks::Lines{"a.md", "b.md"}));
    struct Case {
        Outcome outcome;
        int error;
    } refusals[] = {{Outcome::tooLarge(), EFBIG},
                    {Outcome::notARegularFile(), EINVAL},
                    {Outcome::unreadable(EACCES), EACCES},
                    {Outcome::ofData("a.md\n\xff\xfe"), EILSEQ}};
    for (const auto& c : refusals) {
        auto lines = qevkit::LaneMarks::decode(c.outcome);
        ASSERT_FALSE(lines);
        EXPECT_EQ(lines.error().error, c.error);
    }
    // format sorts the lines and ends every one, the last included, with a newline.
    EXPECT_EQ(qevkit::LaneMarks::format({"b", "a"}), "a\nb\n");
}
