/*
 * Drives VaultCompiler end to end against a scratch folder and checks what it leaves on disk. Each
 * test renders a small input built by the vaulttest fixture, compiles it, then inspects the
 * written notes, file modes, modification times and the manifest's source key. The tests cover
 * several things: the fast path that skips unchanged input, how a person's own text is merged with
 * the compiled block, which paths are refused, edits saved while a compile is running, long file
 * names, and dated notes that are no longer rendered. Most cases share one root and clear it
 * first, so no case depends on the files another case left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/file_mode.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

namespace fs = std::filesystem;
using qevkit::VaultCompiler;
using qevkit::VaultCompileResult;
using vaulttest::Outcome;

// Vault root for the tests that share one folder; each case clears it before running.
std::string compilerRoot() { return testsupport::TestEnv::current().root + "/vault"; }

// Builds one watched project with the given number of clean reviews. Each review is one second
// later than the last and has its own number, so compiling with a different count changes the
// rendered text (for example, "Recent reviews — 2 recorded" becomes "— 3 recorded").
qevkit::VaultInput compilerInput(int reviews) {
    std::vector<qevkit::QevReview> list;
    for (int i = 0; i < reviews; ++i)
        list.push_back(vaulttest::review("/w/alpha", "Alpha", vaulttest::kNow - 600 + i, Outcome::clean, i + 1));
    return vaulttest::input({vaulttest::project("/w/alpha", "Alpha", list)});
}

// Uses EXPECT rather than ASSERT, so a failed compile is recorded with its description and the
// case goes on with an empty result instead of stopping inside the lambda.
VaultCompileResult compiled(const qevkit::VaultInput& input, const std::string& root = compilerRoot()) {
    const auto result = VaultCompiler(root).compile(input);
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().description());
    return result ? *result : VaultCompileResult{};
}

// Maps every path under the root, folders included, to its modification time. If two snapshots are
// equal, the compile wrote, replaced or created nothing.
std::map<std::string, fs::file_time_type> compilerTimes(const std::string& root) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(root)) times[entry.path()] = fs::last_write_time(entry);
    return times;
}

// Reports whether the saved manifest carries a source key. A missing key means the next compile
// cannot take the fast path.
std::optional<std::string> compilerManifestKey(const std::string& root) {
    auto disk = qevkit::VaultDisk::open(root);
    const auto read = (*disk)->loadManifest();
    return read.manifest() ? read.manifest()->sourceKey : std::nullopt;
}

const std::string kAlphaNote = "/projects/Alpha.md";

// Table of ownership rules; each case runs on a freshly removed root, so every case starts from an
// empty vault.
TEST(VaultCompilerTest, EachRuleOfOwnershipHolds) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const std::string root = compilerRoot();
    const std::string note = root + kAlphaNote;
    const std::string marker = qevkit::VaultText::marker(vaulttest::english());
    const std::vector<Case> cases = {
        {"a second compile with the same input skips and touches nothing",
         [&] {
             // With empty input, the renderer produces ten fixed notes; the project note for Alpha
             // makes eleven.
             const auto first = compiled(compilerInput(1));
             EXPECT_EQ(first.written.size(), 11u);
             // The root is private to the user (0700), and each note is readable only by its owner
             // (0600).
             EXPECT_EQ(testsupport::modeOf(root), 0700u);
             EXPECT_EQ(testsupport::modeOf(note), 0600u);
             const auto before = compilerTimes(root);
             const auto second = compiled(compilerInput(1));
             EXPECT_TRUE(second.fastPath);
             EXPECT_EQ(second.unchanged, 11);
             // Even the manifest is left untouched, because every modification time matches the
             // snapshot taken before.
             EXPECT_EQ(compilerTimes(root), before);
         }},
        {"a user edit above the block survives byte for byte while the block is replaced",
         [&] {
             compiled(compilerInput(1));
             // The person's text has no trailing newline, so the merge must end their line and
             // then add a blank line before the marker: mine + "\n\n" + marker.
             const std::string mine = "My own notes\nwithout a final line feed";
             testsupport::writeFile(note, mine);
             const auto merged = compiled(compilerInput(2));
             EXPECT_EQ(merged.keptForThePerson, std::vector<std::string>{"projects/Alpha.md"});
             const std::string afterFirst = testsupport::readFile(note);
             EXPECT_TRUE(afterFirst.starts_with(mine + "\n\n" + marker + "\n---\n")) << afterFirst;
             compiled(compilerInput(3));
             const std::string afterSecond = testsupport::readFile(note);
             // A second merge keeps the person's prefix exactly as it was and replaces only the
             // block after the marker.
             EXPECT_TRUE(afterSecond.starts_with(mine + "\n\n" + marker + "\n"));
             EXPECT_NE(afterSecond.find("Recent reviews — 3 recorded"), std::string::npos);
             EXPECT_EQ(afterSecond.find("Recent reviews — 2 recorded"), std::string::npos);
             // find and rfind return the same position, so the marker appears only once: the old
             // block was replaced rather than stacked.
             EXPECT_EQ(afterSecond.find(marker), afterSecond.rfind(marker));
         }},
        {"an edit inside the block is kept and a fresh block appended",
         [&] {
             compiled(compilerInput(1));
             testsupport::writeFile(note, "Mine\n");
             compiled(compilerInput(2));
             std::string text = testsupport::readFile(note);
             // Replaces the six characters of "Recent" with "RECENT", which turns text inside the
             // compiled block into an edit by the person.
             text.replace(text.find("Recent reviews"), 6, "RECENT");
             testsupport::writeFile(note, text);
             compiled(compilerInput(3));
             const std::string after = testsupport::readFile(note);
             // The whole edited file, including the old block, is kept as the person's text. It
             // already ends in a newline, so a single "\n" separates it from the fresh block.
             EXPECT_TRUE(after.starts_with(text + "\n" + marker + "\n"));
             EXPECT_NE(after.rfind("Recent reviews — 3 recorded"), std::string::npos);
         }},
        {"a deleted manifest adopts the notes that are as rendered",
         [&] {
             compiled(compilerInput(1));
             // Without a manifest, the compiler cannot tell which notes it wrote earlier. It
             // adopts notes whose bytes match what it would render, instead of rewriting them.
             fs::remove(root + "/.vault-manifest.json");
             const auto before = compilerTimes(root);
             const auto adopted = compiled(compilerInput(1));
             EXPECT_TRUE(adopted.written.empty());
             EXPECT_EQ(adopted.unchanged, 11);
             auto after = compilerTimes(root);
             // The manifest is written again, so it is left out of the comparison. Every note
             // keeps the modification time it had before.
             after.erase(root + "/.vault-manifest.json");
             EXPECT_EQ(after, before);
         }},
        {"a link, a FIFO and an oversized file are refused with their reasons; the rest is written",
         [&] {
             fs::create_directories(root + "/projects");
             fs::create_directories(root + "/bylaws");
             testsupport::writeFile(testsupport::TestEnv::current().root + "/target.md", "theirs");
             // The note path is a symlink to a file outside the vault; the check on target.md
             // below shows the link was not followed.
             fs::create_symlink(testsupport::TestEnv::current().root + "/target.md", note);
             ASSERT_EQ(::mkfifo((root + "/bylaws/Group.md").c_str(), 0600), 0);
             // One byte over VaultDisk::kReadCap, so the compiler cannot read Index.md to merge
             // with it.
             testsupport::writeFile(root + "/Index.md", std::string(qevkit::VaultDisk::kReadCap + 1, 'x'));
             const auto result = compiled(compilerInput(1));
             using R = VaultCompileResult::Refusal;
             EXPECT_EQ(result.refused, (std::vector<R>{{"Index.md", "it is too large to read"},
                                                       {"projects/Alpha.md", "it is a link or not a regular file"},
                                                       {"bylaws/Group.md", "it is a link or not a regular file"}}));
             // Eight notes are written: eleven rendered notes minus the three refused ones.
             EXPECT_EQ(result.written.size(), 8u);
             EXPECT_EQ(testsupport::readFile(testsupport::TestEnv::current().root + "/target.md"), "theirs");
             // After a refusal, no source key is saved, so the next compile with the same input
             // does the full pass again instead of skipping.
             EXPECT_FALSE(compilerManifestKey(root));
             EXPECT_FALSE(compiled(compilerInput(1)).fastPath);
         }},
        {"a root reached through a link the user made is refused and nothing is made",
         [&] {
             const std::string real = testsupport::TestEnv::current().root + "/realdir";
             const std::string link =
                 vaulttest::userLinkedFolder(real, testsupport::TestEnv::current().root + "/linkdir");
             ASSERT_FALSE(link.empty());
             // The link is made by the user above the vault root. The vault is opened through it,
             // so the compile fails with ENOTDIR instead of creating the vault inside the real
             // folder.
             const auto result = VaultCompiler(link + "/vault").compile(compilerInput(1));
             ASSERT_FALSE(result.has_value());
             EXPECT_EQ(result.error().description(),
                       "The vault at " + link + "/vault was not written: Not a directory.");
             EXPECT_FALSE(fs::exists(real + "/vault"));
         }},
        {"the application's own vault is refused when the compiler is told to, also through dots",
         [&] {
             const std::string guarded = testsupport::TestEnv::current().root + "/guarded";
             // The second argument is a guarded folder. The requested root resolves inside it once
             // "./" and "sub/.." are removed, so the compile fails with "Operation not permitted"
             // and creates nothing.
             const auto inside = VaultCompiler(guarded + "/./sub/../sub", guarded).compile(compilerInput(1));
             ASSERT_FALSE(inside.has_value());
             EXPECT_NE(inside.error().description().find("Operation not permitted"), std::string::npos);
             EXPECT_FALSE(fs::exists(guarded));
             // A sibling whose name only begins with the guarded path is accepted, so the guard
             // compares whole path components rather than string prefixes.
             EXPECT_TRUE(VaultCompiler(guarded + "2", guarded).compile(compilerInput(1)).has_value());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        c.run();
    }
}

// A notes editor saves the note after the compiler read it and before it
// replaces it: the saved text stands, the compile says so, and the next
// compile takes the text up as the user's.
TEST(VaultCompilerTest, AnEditSavedBetweenReadAndReplaceSurvives) {
    struct Case {
        const char* what;
        int before;  // reviews compiled first; 0: an empty vault
    };
    const Case cases[] = {{"a note rewritten whole", 1}, {"a note not written yet", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own root, because this loop does not clear the vault between cases.
        const std::string root = compilerRoot() + "-" + std::to_string(c.before);
        const std::string note = root + kAlphaNote;
        if (c.before > 0) compiled(compilerInput(c.before), root);
        const std::string mine = "Saved in my editor\n";
        VaultCompiler compiler(root);
        // The hook runs just before the compiler replaces a note and receives the vault-relative
        // path. Writing the note here stands in for an editor saving between the compiler's read
        // and its replace. In the case with no earlier compile, this write creates the note.
        compiler.setBeforeReplace([&](const std::string& path) {
            if (path == "projects/Alpha.md") testsupport::writeFile(note, mine);
        });
        const auto pass = compiler.compile(compilerInput(2));
        ASSERT_TRUE(pass);
        EXPECT_EQ(testsupport::readFile(note), mine);
        ASSERT_EQ(pass->refused.size(), 1u);
        EXPECT_EQ(pass->refused[0],
                  (VaultCompileResult::Refusal{"projects/Alpha.md",
                                               "it changed while it was being written; the next update takes it up"}));
        EXPECT_EQ(std::count(pass->written.begin(), pass->written.end(), "projects/Alpha.md"), 0);
        EXPECT_FALSE(compilerManifestKey(root));

        const auto next = compiled(compilerInput(2), root);
        EXPECT_TRUE(next.refused.empty());
        EXPECT_EQ(next.keptForThePerson, std::vector<std::string>{"projects/Alpha.md"});
        const std::string after = testsupport::readFile(note);
        // This time the person's text ends in a newline, so only one "\n" comes before the marker.
        // Compare the "\n\n" used in the ownership case for text without a final newline.
        EXPECT_TRUE(after.starts_with(mine + "\n" + qevkit::VaultText::marker(vaulttest::english()) + "\n")) << after;
        EXPECT_TRUE(compilerManifestKey(root));
    }
}

// A project whose name takes many bytes a character still gets its note,
// under the very name the index links to.
TEST(VaultCompilerTest, LongNamesAreWrittenWhereTheIndexLinks) {
    // Joins the same UTF-8 piece the given number of times.
    const auto repeated = [](std::string_view piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    struct Case {
        const char* what;
        std::string name;
    };
    // In UTF-8, each emoji sequence takes 11 bytes (4 + 3 + 4), so eighty of them are 880 bytes.
    // Each e with two combining marks takes 5 bytes (400 in total), and each CJK pair takes 6
    // bytes (240 in total).
    const Case cases[] = {
        {"ASCII", std::string(120, 'a')},
        {"80 emoji", repeated("\U0001F469\u200D\U0001F4BB", 80)},
        {"combining marks", repeated("e\u0301\u0323", 80)},
        {"CJK", repeated("\u6F22\u5B57", 40)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = compilerRoot() + "-" + std::to_string(n++);
        const auto result = compiled(
            vaulttest::input({vaulttest::project(
                "/w/long", c.name, {vaulttest::review("/w/long", c.name, vaulttest::kNow - 600, Outcome::clean, 1)})}),
            root);
        EXPECT_TRUE(result.refused.empty());
        const std::string name = qevkit::VaultText::fileName(c.name, vaulttest::english());
        // The name plus ".md" (three bytes) must fit within the 255-byte limit that common file
        // systems place on one path component.
        EXPECT_LE(name.size() + 3, 255u);
        EXPECT_TRUE(fs::is_regular_file(root + "/projects/" + name + ".md"));
        // The Index link must use the same shortened name as the file, so the link opens the note
        // that was actually written.
        EXPECT_NE(testsupport::readFile(root + "/Index.md").find("[[projects/" + name + "|"), std::string::npos);
        EXPECT_EQ(std::count(result.written.begin(), result.written.end(), "projects/" + name + ".md"), 1);
    }
}

TEST(VaultCompilerTest, NotesNoLongerRenderedAreKeptAndTracked) {
    const std::string root = compilerRoot();
    compiled(compilerInput(1));
    auto tomorrow = compilerInput(1);
    // Moving the clock forward one day gives a new daily note, and the earlier day's note is not
    // rendered any more.
    tomorrow.now += std::chrono::hours(24);
    const auto next = compiled(tomorrow);
    // The earlier day's note stays on disk and is still linked from Daily.md after the next day's
    // compile.
    EXPECT_TRUE(fs::exists(root + "/daily/2025-03-04.md"));
    EXPECT_NE(testsupport::readFile(root + "/daily/Daily.md").find("[[daily/2025-03-04|2025-03-04]]"),
              std::string::npos);
    // The person deletes the earlier day's note; the next compile must drop that day from the
    // manifest instead of recreating the note.
    fs::remove(root + "/daily/2025-03-04.md");
    auto later = tomorrow;
    later.now += std::chrono::minutes(1);
    later.projects[0].name = "Alpha";
    compiled(later);
    auto disk = qevkit::VaultDisk::open(root);
    EXPECT_EQ((*disk)->loadManifest().manifest()->days(), std::vector<std::string>{"2025-03-05"});
    // A change of day changes the source key, so the next-day compile did the full pass.
    EXPECT_FALSE(next.fastPath);
}

}  // namespace
