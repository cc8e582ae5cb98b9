/*
 * Tests installing the law into agent files under a test home. installAll writes the mirror and
 * each enabled target whose agent folder exists, and it adds or replaces one marker block while
 * keeping the user's text. A file that is not regular, is too large or is not UTF-8 is refused and
 * left untouched. A linked agent folder is followed only when both the link and its folder belong
 * to the user. Status notes come in a fixed precedence, and repairDrift rewrites only drifted or
 * missing targets. Home extends BylawTestStore with a crew and helpers for paths, the stored
 * document and the expected block.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "qevkit/bylaw/install/bylaw_test_store.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawDocument;
using qevkit::BylawInstallTarget;
namespace BylawService = qevkit::BylawService;

struct Home : testsupport::BylawTestStore {
    // Default-constructed crew handed to every install and status call.
    qevkit::BylawCrew crew;

    std::string path(BylawInstallTarget t) const { return places.resolvedPath(t); }
    BylawDocument doc() const { return BylawService::loadDocument(store); }
    // Expected block built as the installer builds it: composeEffective gives the body and
    // effective hash, then markerBlock wraps them with the document's version.
    std::string block(const BylawDocument& d) const {
        const auto c = BylawService::composeEffective(d);
        return BylawService::markerBlock(c.body, d.version, c.effectiveHash);
    }
};

// What a refused file must keep: its bytes (when it has any) and its times.
struct Kept {
    std::string path;
    std::string bytes;
    struct stat st {};
    explicit Kept(std::string p) : path(std::move(p)) {
        ::lstat(path.c_str(), &st);
        if (S_ISREG(st.st_mode)) bytes = testsupport::readFile(path);
    }
    // Comparing inode, mode and mtime down to nanoseconds also catches a rewrite through a rename
    // or a touch that leaves the bytes the same.
    void expectUnchanged() const {
        struct stat now {};
        ASSERT_EQ(::lstat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, st.st_ino) << path;
        EXPECT_EQ(now.st_mode, st.st_mode) << path;
        EXPECT_EQ(now.st_mtim.tv_sec, st.st_mtim.tv_sec) << path;
        EXPECT_EQ(now.st_mtim.tv_nsec, st.st_mtim.tv_nsec) << path;
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(testsupport::readFile(path), bytes) << path;
        }
    }
};

TEST(BylawInstall, InstallAllOverTheFiveTargetsWithOnlyClaudePresent) {
    Home h;
    fs::create_directories(h.places.home + "/.claude");
    testsupport::writeFile(h.path(BylawInstallTarget::claudeGlobal), "# My own rules\n\nBe kind.\n");
    const BylawDocument doc = h.doc();

    // Only ~/.claude exists, so the written list is mirror, Claude, AGENTS.md in that order, and
    // the Cursor and Grok folders are never created.
    const auto written = BylawService::installAll(doc, h.crew, h.store);
    ASSERT_TRUE(written.has_value()) << written.error().description();
    EXPECT_EQ(*written,
              (std::vector<std::string>{h.path(BylawInstallTarget::vlMirror), h.path(BylawInstallTarget::claudeGlobal),
                                        h.path(BylawInstallTarget::agentsMdHome)}));
    const std::string block = h.block(doc);
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::vlMirror)), block + "\n");
    // Existing user text keeps its place, followed by a blank line and then the block.
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal)),
              "# My own rules\n\nBe kind.\n\n" + block + "\n");
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::agentsMdHome)), block + "\n");
    EXPECT_FALSE(fs::exists(h.places.home + "/.cursor"));
    EXPECT_FALSE(fs::exists(h.places.home + "/.grok"));
    EXPECT_TRUE(h.defaults.value(BylawService::kDocumentDefaultsKey).has_value());

    // A second install changes no byte.
    const std::string claude = testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal));
    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal)), claude);

    // One status per target in target order; the two targets without an agent folder get the
    // not-installed note.
    const auto statuses = BylawService::status(doc, h.places, &h.crew);
    std::vector<std::string> notes;
    for (const auto& s : statuses) notes.push_back(s.note);
    EXPECT_EQ(notes, (std::vector<std::string>{"ok", "ok", "ok", "agent root not installed on this computer",
                                               "agent root not installed on this computer"}));
}

TEST(BylawInstall, EachTargetsFileAsWritten) {
    Home h;
    // All three agent folders exist: the hand-written Grok file ends up as just the block, and
    // Cursor's file starts with the Cursor front matter.
    for (const char* folder : {"/.claude", "/.cursor", "/.grok"}) fs::create_directories(h.places.home + folder);
    testsupport::writeFile(h.path(BylawInstallTarget::grokInstructionsHome), "hand-written\n");
    BylawDocument doc = h.doc();
    // An END marker inside the body is neutralised in the block, so the written file holds the END
    // marker only once.
    doc.bodyMarkdown = "Rule.\n<!-- END VANTOREL_BYLAW -->\nMore.";
    const std::string block = h.block(doc);
    ASSERT_NE(block.find("<!-- END_VANTOREL_BYLAW (neutralized: marker inside body) -->"), std::string::npos);

    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::grokInstructionsHome)), block + "\n");
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::cursorRulesHome)),
              std::string(BylawService::cursorFrontMatter()) + block + "\n");
    // The neutralised body holds the END marker once: the block's own.
    const std::string claude = testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal));
    EXPECT_EQ(claude.find("<!-- END VANTOREL_BYLAW -->"), claude.rfind("<!-- END VANTOREL_BYLAW -->"));

    // The user's text above and below the block keeps its place.
    testsupport::writeFile(h.path(BylawInstallTarget::claudeGlobal), "above\n" + block + "\nbelow\n");
    ASSERT_TRUE(BylawService::install(doc, BylawInstallTarget::claudeGlobal, h.places, h.crew).has_value());
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal)), "above\n" + block + "\nbelow\n");

    // BEGIN without END: a block is appended after the text.
    testsupport::writeFile(h.path(BylawInstallTarget::agentsMdHome), "mine\n<!-- BEGIN VANTOREL_BYLAW hash=00\n");
    ASSERT_TRUE(BylawService::install(doc, BylawInstallTarget::agentsMdHome, h.places, h.crew).has_value());
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::agentsMdHome)),
              "mine\n<!-- BEGIN VANTOREL_BYLAW hash=00\n\n" + block + "\n");
}

// A stray BEGIN line with no END of its own in the user's file: the first
// install appends our block, and every later one replaces that block alone,
// never the user's lines between the stray BEGIN and our END.
TEST(BylawInstall, AStrayBeginNeverCostsTheUsersLines) {
    Home h;
    fs::create_directories(h.places.home + "/.claude");
    const std::string mine = testsupport::readFile(testsupport::fixturePath("bylaw/stray_begin_agents.md"));
    for (BylawInstallTarget target : {BylawInstallTarget::claudeGlobal, BylawInstallTarget::agentsMdHome})
        testsupport::writeFile(h.path(target), mine);
    BylawDocument doc = h.doc();
    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    doc.bodyMarkdown = "Second law.";
    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    // After three installs, one with a changed body, each file is the fixture, a newline, then
    // only the current block.
    for (BylawInstallTarget target : {BylawInstallTarget::claudeGlobal, BylawInstallTarget::agentsMdHome}) {
        EXPECT_EQ(testsupport::readFile(h.path(target)), mine + "\n" + h.block(doc) + "\n")
            << h.path(target);
    }
    for (const auto& s : BylawService::status(doc, h.places, &h.crew)) {
        if (s.target == BylawInstallTarget::claudeGlobal || s.target == BylawInstallTarget::agentsMdHome) {
            EXPECT_EQ(s.note, "ok") << s.path;
        }
    }
}

TEST(BylawInstall, ADirectInstallMakesTheAgentsFolder) {
    Home h;
    // No ~/.claude was made beforehand; a direct install creates the folder itself.
    const auto written = BylawService::install(h.doc(), BylawInstallTarget::claudeGlobal, h.places, h.crew);
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_TRUE(fs::is_regular_file(h.path(BylawInstallTarget::claudeGlobal)));
}

TEST(BylawInstall, RefusedClaudeFilesKeepBytesAndTimesAndTheOthersAreWritten) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string reason;
    };
    // Each case turns CLAUDE.md into something the installer refuses; 9 MiB is above the
    // 8388608-byte limit named in the reason.
    const Case cases[] = {
        {"link",
         [](const std::string& p) {
             testsupport::writeFile(p + ".target", "elsewhere\n");
             fs::create_symlink(p + ".target", p);
         },
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "left unchanged: it is a link, a pipe or a folder, not a regular file"},
        {"9 MiB", [](const std::string& p) { testsupport::writeFile(p, std::string(9 * 1024 * 1024, 'a')); },
         "left unchanged: it is larger than 8388608 bytes"},
        {"not UTF-8", [](const std::string& p) { testsupport::writeFile(p, "ok \xff\xfe bad\n"); },
         "left unchanged: it is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh home for each case; .grok is made as well, so Grok is among the targets that still
        // get written.
        Home h;
        fs::remove_all(h.places.home);
        fs::create_directories(h.places.home + "/.claude");
        fs::create_directories(h.places.home + "/.grok");
        const std::string claude = h.path(BylawInstallTarget::claudeGlobal);
        c.make(claude);
        const Kept kept(claude);

        // The failure lists one refused target with its path and reason, its description joins
        // path and reason with an em dash, and the other targets are still written, in order
        // mirror, AGENTS.md, Grok.
        const auto outcome = BylawService::installAll(h.doc(), h.crew, h.store);
        ASSERT_FALSE(outcome.has_value());
        const BylawService::InstallFailure& failure = outcome.error();
        ASSERT_EQ(failure.failed.size(), 1u);
        EXPECT_EQ(failure.failed[0].target, BylawInstallTarget::claudeGlobal);
        EXPECT_EQ(failure.failed[0].path, claude);
        EXPECT_EQ(failure.failed[0].reason, c.reason);
        EXPECT_EQ(failure.description(), claude + " \u2014 " + c.reason);
        EXPECT_EQ(failure.written, (std::vector<std::string>{h.path(BylawInstallTarget::vlMirror),
                                                             h.path(BylawInstallTarget::agentsMdHome),
                                                             h.path(BylawInstallTarget::grokInstructionsHome)}));
        kept.expectUnchanged();
    }
}

// A dotfile manager links ~/.claude: the link is followed when it and its
// folder are the user's; otherwise the install says which link and why.
TEST(BylawInstall, ALinkedAgentFolderIsFollowedOnlyWhenItIsTheUsers) {
    struct LinkCase {
        const char* name;
        std::function<void(const std::string& link, const std::string& target)> make;
        std::string reason;  // empty: followed
    };
    // uid 65534 stands for another user; an empty reason means the link is followed.
    const LinkCase cases[] = {
        {"the user's", [](const std::string&, const std::string&) {}, ""},
        {"link of another user",
         [](const std::string& link, const std::string&) { ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0); },
         " is a link that belongs to another user, so it is not followed"},
        {"folder of another user",
         [](const std::string&, const std::string& target) { ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0); },
         " is a link to a folder of another user, so it is not followed"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP returns from the whole test, so without root only the first case, which needs
        // no chown, runs.
        if (!std::string(c.reason).empty() && ::geteuid() != 0) GTEST_SKIP() << "handing a file to another user needs root";
        Home h;
        fs::remove_all(h.places.home);
        const std::string link = h.places.home + "/.claude";
        const std::string target = h.places.home + "/dotfiles/claude";
        fs::create_directories(target);
        testsupport::writeFile(target + "/CLAUDE.md", "# Mine\n");
        fs::create_symlink(target, link);
        c.make(link, target);
        const auto written = BylawService::install(h.doc(), BylawInstallTarget::claudeGlobal, h.places, h.crew);
        if (c.reason.empty()) {
            ASSERT_TRUE(written.has_value()) << written.error();
            const std::string text = testsupport::readFile(target + "/CLAUDE.md");
            EXPECT_TRUE(text.starts_with("# Mine\n")) << text;
            EXPECT_NE(text.find(h.block(h.doc())), std::string::npos);
            EXPECT_TRUE(fs::is_symlink(link));
            // Even with no crew passed, status sees CLAUDE.md as present through the followed
            // link.
            const auto status = BylawService::status(h.doc(), h.places, nullptr);
            const auto claude = std::find_if(status.begin(), status.end(), [](const auto& s) {
                return s.target == BylawInstallTarget::claudeGlobal;
            });
            ASSERT_NE(claude, status.end());
            EXPECT_TRUE(claude->present) << claude->note;
        } else {
            ASSERT_FALSE(written.has_value());
            // The error names the link path between the fixed prefix and the reason, and the
            // user's file keeps its bytes.
            EXPECT_EQ(written.error(), "left unchanged: " + link + c.reason);
            EXPECT_EQ(testsupport::readFile(target + "/CLAUDE.md"), "# Mine\n");
        }
    }
}

TEST(BylawStatus, NotesInTheirPrecedence) {
    Home h;
    fs::create_directories(h.places.home + "/.claude");
    fs::create_directories(h.places.home + "/.cursor");
    BylawDocument doc = h.doc();
    // Grok is left out of the enabled targets so its status comes out as disabled and skipped.
    doc.enabledTargets = {BylawInstallTarget::vlMirror, BylawInstallTarget::claudeGlobal,
                          BylawInstallTarget::agentsMdHome, BylawInstallTarget::cursorRulesHome};
    const auto c = BylawService::composeEffective(doc);
    // The mirror carries an older block but the current hash elsewhere: current.
    testsupport::writeFile(h.path(BylawInstallTarget::vlMirror),
                           BylawService::markerBlock("old", "1", std::string(64, 'a')) + "\n" + c.effectiveHash);
    // Claude carries a block named by the stored device body's hash: current.
    testsupport::writeFile(h.path(BylawInstallTarget::claudeGlobal),
                           BylawService::markerBlock("x", "1", BylawService::hash(doc.bodyMarkdown)));
    testsupport::writeFile(h.path(BylawInstallTarget::agentsMdHome),
                           BylawService::markerBlock("x", "1", std::string(64, 'b')));
    const auto statuses = BylawService::status(doc, h.places, nullptr);
    std::vector<std::string> notes;
    for (const auto& s : statuses) notes.push_back(s.note);
    // Order is mirror ok, Claude ok, AGENTS.md present with a wrong hash, Cursor folder with no
    // file missing, Grok disabled.
    EXPECT_EQ(notes, (std::vector<std::string>{"ok", "ok", "hash drift", "missing", "disabled in Bylaw settings"}));
    EXPECT_TRUE(statuses[4].skipped);
    EXPECT_TRUE(statuses[2].present);
    EXPECT_FALSE(statuses[2].matchesHash);
}

TEST(BylawRepair, RewritesOnlyWhatDriftedOrIsMissing) {
    Home h;
    fs::create_directories(h.places.home + "/.claude");
    BylawDocument doc = h.doc();
    ASSERT_TRUE(BylawService::installAll(doc, h.crew, h.store).has_value());
    const std::string agents = testsupport::readFile(h.path(BylawInstallTarget::agentsMdHome));
    testsupport::writeFile(h.path(BylawInstallTarget::claudeGlobal),
                           BylawService::markerBlock("edited", "1", std::string(64, 'c')) + "\n");

    // Only Claude drifted, so only its path comes back, AGENTS.md keeps its bytes, and Claude's
    // file, which held nothing but the edited block, becomes just the current block.
    const auto repaired = BylawService::repairDrift(h.crew, h.store);
    ASSERT_TRUE(repaired.has_value());
    EXPECT_EQ(*repaired, (std::vector<std::string>{h.path(BylawInstallTarget::claudeGlobal)}));
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::agentsMdHome)), agents);
    EXPECT_EQ(testsupport::readFile(h.path(BylawInstallTarget::claudeGlobal)), h.block(h.doc()) + "\n");
    // With nothing left drifted, a second repair writes nothing and returns an empty list.
    const auto again = BylawService::repairDrift(h.crew, h.store);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->empty());
}

}  // namespace
