#include "qevkit/findings/opening/finding_file_gate.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

using namespace qevkit;
using Refusal = FindingFileGate::Refusal;

namespace {

// A project next to a stray file, with one entry of every kind the gate
// judges, and a link to the project standing in for a linked root.
struct Project {
    std::string base;
    std::string root;
    std::string linkedRoot;

    Project() {
        base = testsupport::TestEnv::current().root + "/w";
        root = base + "/proj";
        linkedRoot = base + "/linked";
        auto file = [&](const std::string& rel, mode_t mode) {
            testsupport::writeFile(root + "/" + rel, "x\n");
            ::chmod((root + "/" + rel).c_str(), mode);
        };
        file("src/a.txt", 0644);
        file(" lead.txt", 0644);
        file("notes", 0644);
        file("run.sh", 0644);
        file("launch.desktop", 0644);
        file("tool", 0744);
        file("group-exec.txt", 0654);
        ::mkdir((root + "/dir").c_str(), 0755);
        ::mkfifo((root + "/fifo").c_str(), 0644);
        bindSocket(root + "/sock");
        testsupport::writeFile(base + "/x.txt", "outside\n");
        ::symlink("src/a.txt", (root + "/inner-link").c_str());
        ::symlink("src", (root + "/linkdir").c_str());
        ::symlink("../x.txt", (root + "/out-link").c_str());
        ::symlink("proj", linkedRoot.c_str());
    }

    static void bindSocket(const std::string& path) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::close(fd);
    }
};

}  // namespace

TEST(FindingFileGate, RefusesExactlyWhatItMust) {
    const Project p;
    struct Case {
        std::optional<std::string> file;
        std::string root;
        std::optional<Refusal> refusal;  // none: accepted
        std::string accepted = {};       // the real path handed out
    };
    // What the gate hands out is under the real root, whatever the test
    // folder's own path holds.
    const std::string real = FindingFileGate::realPath(p.root).value();
    const std::string a = real + "/src/a.txt";
    const std::vector<Case> cases = {
        {std::nullopt, p.root, Refusal::noFile},
        {"", p.root, Refusal::noFile},
        {" \n\t\r", p.root, Refusal::noFile},
        // The text is used as written, leading space and all.
        {" lead.txt", p.root, std::nullopt, real + "/ lead.txt"},
        {"src/a.txt", p.root, std::nullopt, a},
        {"./src/./a.txt", p.root, std::nullopt, a},
        {"src//a.txt", p.root, std::nullopt, a},
        {p.root + "/src/a.txt", p.root, std::nullopt, a},
        {p.root + "/src/a.txt", p.root + "/", std::nullopt, a},
        // Climbing out and back in lands inside.
        {"../proj/src/a.txt", p.root, std::nullopt, a},
        {"notes", p.root, std::nullopt, real + "/notes"},
        // A root reached through a link: walked from either form, handed
        // out under the real root.
        {"src/a.txt", p.linkedRoot, std::nullopt, a},
        {a, p.linkedRoot, std::nullopt, a},
        {p.linkedRoot + "/src/a.txt", p.linkedRoot, std::nullopt, a},
        // Not there.
        {"/etc/hosts", p.base + "/nope", Refusal::notFound},
        {"missing/dir/a.txt", p.root, Refusal::notFound},
        {"~/a.txt", p.root, Refusal::notFound},
        {std::string("src/a.txt\0../../x.txt", 21), p.root, Refusal::notFound},
        // Outside, by text or once resolved; the root itself is outside.
        {"/etc/hosts", p.root, Refusal::outsideProject},
        {"../elsewhere/missing.txt", p.root, Refusal::outsideProject},
        {"src/../../x.txt", p.root, Refusal::outsideProject},
        {".", p.root, Refusal::outsideProject},
        {p.root, p.root, Refusal::outsideProject},
        {p.root + "/", p.root, Refusal::outsideProject},
        {p.root + "x/a.txt", p.root, Refusal::outsideProject},
        // A link anywhere on the walk, wherever it points.
        {"inner-link", p.root, Refusal::link},
        {"linkdir/a.txt", p.root, Refusal::link},
        {"out-link", p.root, Refusal::link},
        // Not a plain file.
        {"dir", p.root, Refusal::notAPlainFile},
        {"src", p.root, Refusal::notAPlainFile},
        {"fifo", p.root, Refusal::notAPlainFile},
        {"sock", p.root, Refusal::notAPlainFile},
        // Programs and scripts: an execute bit, or the kind alone.
        {"tool", p.root, Refusal::executable},
        {"group-exec.txt", p.root, Refusal::executable},
        {"run.sh", p.root, Refusal::executable},
        {"launch.desktop", p.root, Refusal::executable},
    };
    for (const Case& c : cases) {
        const auto got = FindingFileGate::resolve(c.file, c.root);
        const std::string shown = c.file ? "'" + *c.file + "' under " + c.root : "no file";
        if (c.refusal) {
            ASSERT_FALSE(got.has_value()) << shown << " was accepted as " << *got;
            EXPECT_EQ(got.error(), *c.refusal) << shown;
        } else {
            ASSERT_TRUE(got.has_value()) << shown << " was refused: " << static_cast<int>(got.error());
            EXPECT_EQ(*got, c.accepted) << shown;
        }
    }
}

TEST(FindingFileGate, IsInsideIsATextTest) {
    EXPECT_TRUE(FindingFileGate::isInside("/w/p/a", "/w/p"));
    EXPECT_TRUE(FindingFileGate::isInside("/w/p/a", "/w/p/"));
    EXPECT_FALSE(FindingFileGate::isInside("/w/p", "/w/p"));
    EXPECT_FALSE(FindingFileGate::isInside("/w/p/", "/w/p/"));
    EXPECT_FALSE(FindingFileGate::isInside("/w/px/a", "/w/p"));
    EXPECT_TRUE(FindingFileGate::isInside("/a", "/"));
    EXPECT_FALSE(FindingFileGate::isInside("/a", ""));
}

TEST(FindingFileGate, EveryRefusalHasItsSentence) {
    const std::vector<std::pair<Refusal, std::string>> cases = {
        {Refusal::noFile, "The finding names no file."},
        {Refusal::notFound, "The file is not on this computer."},
        {Refusal::outsideProject, "The file is outside the project — Vantorel won't open it."},
        {Refusal::link, "The file is a link — Vantorel never follows one."},
        {Refusal::notAPlainFile, "It is not a plain file — Vantorel won't open it."},
        {Refusal::executable, "It is a program or a script — Vantorel won't open it."},
    };
    for (const auto& [refusal, sentence] : cases) EXPECT_EQ(FindingFileGate::words(refusal, "Vantorel"), sentence);
}
