/*
 * Tests the installer glue without running the installer itself, except for one test that starts
 * node. They cover how parse reads stdout, stderr, the exit code and the apply flag into one
 * result kind, and how targetFile finds the path in a header. They also check the exact arguments
 * and timeouts request builds for each mode, which script and node resolve will accept, and how
 * registeredIDs reads the keys of the JSON object a script prints. That node test skips when node
 * is absent, so the rest run on any machine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/connectors/installer/ide_installer.h"
#include "support/test_env.h"

using namespace qevkit;

namespace {

using R = IDEInstallerResult;

}  // namespace

TEST(IDEInstallerOutput, ReadsAnswersByTheirMarkers) {
    struct Case {
        const char* what;
        std::string out;
        std::string err;
        int code;
        bool apply;
        R expected;
    };
    // The header shape the parser expects: a mode word, then fields separated by middle dots, with
    // the absolute target path last.
    const std::string header = "DRY RUN · claude-code · /home/u/.claude/settings.json\n";
    // Worked precedence: a REFUSED line wins even over exit 1, and it takes the file from a header
    // only when one is present. Empty stdout gives unusable with the stderr trimmed. A nonzero
    // exit gives unusable with the trimmed stdout and stderr joined by a line feed. An "already"
    // line beats a completion line. When there are several completion lines, the last one decides,
    // so the earlier "backup: /a" is dropped. A dry-run plan becomes unusable once the
    // format-unverified warning appears.
    const std::vector<Case> cases = {
        {"refusal whatever the exit code", header + "  REFUSED — a link\n", "", 1, false,
         R::refused("REFUSED — a link", "/home/u/.claude/settings.json")},
        {"refusal with exit 0 on a real run", "REFUSED — cannot\n", "", 0, true,
         R::refused("REFUSED — cannot", std::nullopt)},
        {"empty output", "", "  boom \n", 0, false, R::unusable("boom")},
        {"nothing at all", "", "", 0, true, R::unusable("")},
        {"failure joins output and error", "\n out \n", "err\n", 2, false, R::unusable("out\nerr")},
        {"already connected wins over a completion", "already connected\nconnected.\n", "", 0, true,
         R::nothingToDo("already connected\nconnected.")},
        {"already disconnected on a dry run", "already disconnected · nothing to remove", "", 0, false,
         R::nothingToDo("already disconnected · nothing to remove")},
        {"done with backup", "APPLY · x · /f\nwrote block\nconnected. backup: /f.vl-backup-1 \n", "", 0, true,
         R::done("/f.vl-backup-1", "APPLY · x · /f\nwrote block\nconnected. backup: /f.vl-backup-1")},
        {"done without backup", "connected.\n", "", 0, true, R::done(std::nullopt, "connected.")},
        {"done with an empty backup", "connected. backup: \n", "", 0, true,
         R::done(std::nullopt, "connected. backup:")},
        {"the later completion line", "upgraded. backup: /a\nremoved.\n", "", 0, true,
         R::done(std::nullopt, "upgraded. backup: /a\nremoved.")},
        {"removed with more text is no completion", "removed. and more\n", "", 0, true,
         R::unusable("removed. and more")},
        {"plan lines on a real run", "would add\nwould write\n", "", 0, true, R::unusable("would add\nwould write")},
        {"plan", header + "would add a hook block\n", "", 0, false,
         R::plan("DRY RUN · claude-code · /home/u/.claude/settings.json\nwould add a hook block")},
        {"format unverified", header + "would add\n\u26a0\ufe0f format unverified for codex\n", "", 0, false,
         R::unusable("DRY RUN · claude-code · /home/u/.claude/settings.json\nwould add\n\u26a0\ufe0f format "
                     "unverified for codex")},
        {"no known form", "hello\n", "", 0, false, R::unusable("hello")},
    };
    // Each case compares the whole result, so kind, text, file and backup must all match at once.
    for (const Case& c : cases)
        EXPECT_EQ(IDEInstallerOutput::parse(c.out, c.err, c.code, c.apply), c.expected) << c.what;
}

// targetFile accepts only a DRY RUN or APPLY header at the very start of a line, after any blank
// lines, with at least three fields. It takes the last field, trimmed, and only if that field is
// an absolute path. A lone path field, a relative path, a leading space and an unknown mode word
// all give nothing.
TEST(IDEInstallerOutput, NamesTheTargetFileFromTheHeader) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"DRY RUN · claude-code · /home/u/.claude/settings.json\nwould", "/home/u/.claude/settings.json"},
        {"\n\nAPPLY · a · b · /f   \n", "/f"},
        {"DRY RUN · /f\n", std::nullopt},
        {"DRY RUN · a · relative/f\n", std::nullopt},
        {" DRY RUN · a · /f\n", std::nullopt},
        {"PLAN · a · /f\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [out, file] : cases) EXPECT_EQ(IDEInstallerOutput::targetFile(out), file) << out;
}

// Argument order is fixed: the script, then --ide and the id, then --uninstall for the two
// disconnect modes, then --apply last for the two applying modes.
TEST(IDEInstallerRun, StartsTheInstallerInExactlyItsFourForms) {
    const IDEInstallerLocation at{"/usr/bin/node", "/s/connector-install.mjs"};
    using M = IDEInstallerRun::Mode;
    const auto args = [&](M m) { return IDEInstallerRun::request(m, at, "zed").arguments; };
    EXPECT_EQ(args(M::connectDryRun), (std::vector<std::string>{at.script, "--ide", "zed"}));
    EXPECT_EQ(args(M::connect), (std::vector<std::string>{at.script, "--ide", "zed", "--apply"}));
    EXPECT_EQ(args(M::disconnectDryRun), (std::vector<std::string>{at.script, "--ide", "zed", "--uninstall"}));
    EXPECT_EQ(args(M::disconnect), (std::vector<std::string>{at.script, "--ide", "zed", "--uninstall", "--apply"}));
    // A dry run gets 20 seconds and a real disconnect 30. The connect timeout is not checked here.
    EXPECT_EQ(IDEInstallerRun::request(M::connectDryRun, at, "zed").timeout, 20.0);
    EXPECT_EQ(IDEInstallerRun::request(M::disconnect, at, "zed").timeout, 30.0);
    // The request sets no working folder and adds no path or environment entries, so the installer
    // sees only what the runner itself passes.
    const ProcessRequest r = IDEInstallerRun::request(M::connect, at, "zed");
    EXPECT_EQ(r.executable, "/usr/bin/node");
    EXPECT_FALSE(r.cwd);
    EXPECT_TRUE(r.extraPath.empty());
    EXPECT_TRUE(r.extraEnv.empty());
}

// Worked order: with only the copy under the home folder present, resolve returns that copy. Once
// the resources copy also exists, the resources copy wins, even though the home copy is still
// there.
TEST(IDEInstallerLocation, FindsTheInstallerOnlyWithAnAllowedNode) {
    const auto& env = testsupport::TestEnv::current();
    const ProcessRunner runner({env.home, {}, {}});
    const std::string resources = env.root + "/resources";
    const std::string homeCopy = env.home + "/vantorel/scripts/connectors/connector-install.mjs";
    testsupport::writeFile(homeCopy, "");
    EXPECT_EQ(IDEInstallerLocation::resolve("/usr/bin/node", env.home, resources, runner),
              (IDEInstallerLocation{"/usr/bin/node", homeCopy}));
    testsupport::writeFile(resources + "/connectors/connector-install.mjs", "");
    EXPECT_EQ(IDEInstallerLocation::resolve("/usr/bin/node", env.home, resources, runner)->script,
              resources + "/connectors/connector-install.mjs");
    // No node, a shell in place of node, and a node binary inside the home folder are all
    // rejected, even though a script exists.
    EXPECT_FALSE(IDEInstallerLocation::resolve(std::nullopt, env.home, resources, runner));
    EXPECT_FALSE(IDEInstallerLocation::resolve("/bin/sh", env.home, resources, runner));
    EXPECT_FALSE(IDEInstallerLocation::resolve(env.home + "/node", env.home, resources, runner));
    std::filesystem::remove(homeCopy);
    std::filesystem::remove(resources + "/connectors/connector-install.mjs");
    // With both script copies removed, nothing resolves even with the accepted node.
    EXPECT_FALSE(IDEInstallerLocation::resolve("/usr/bin/node", env.home, resources, runner));
}

// Each call rewrites the same script under the test root, so every answer comes only from that
// script's output and exit code.
TEST(IDEInstallerRun, ReadsTheRegistrationsAsTheKeysOfAJsonObject) {
    if (::access("/usr/bin/node", X_OK) != 0) GTEST_SKIP() << "node is not installed";
    const auto& env = testsupport::TestEnv::current();
    const ProcessRunner runner({env.home, {}, {}});
    const std::string script = env.root + "/registrations.mjs";
    const auto answer = [&](const std::string& body) {
        testsupport::writeFile(script, body);
        return IDEInstallerRun::registeredIDs(runner, "/usr/bin/node", script);
    };
    EXPECT_EQ(answer(R"(process.stdout.write('{"claude-code":{"file":"x"},"grok":1}'))"),
              (std::set<std::string>{"claude-code", "grok"}));
    // An empty object gives an engaged empty set, which differs from the absent result that the
    // failures below give.
    EXPECT_EQ(answer("process.stdout.write('{}')"), std::set<std::string>{});
    // An array, invalid JSON and a nonzero exit after valid output are all read as no answer, not
    // as an empty set.
    EXPECT_FALSE(answer("process.stdout.write('[1]')"));
    EXPECT_FALSE(answer("process.stdout.write('{nope')"));
    EXPECT_FALSE(answer("process.stdout.write('{}'); process.exit(1)"));
    // Without node, or with a shell in its place, the script is never run and the result is
    // absent.
    EXPECT_FALSE(IDEInstallerRun::registeredIDs(runner, std::nullopt, script));
    EXPECT_FALSE(IDEInstallerRun::registeredIDs(runner, "/bin/sh", script));
}
