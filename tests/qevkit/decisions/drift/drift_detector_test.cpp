/*
 * Exercises DriftDetector against real git repositories built on disk. Each acceptance check kind
 * is evaluated, and its verdict, summary, locations and head sha are compared with fixed
 * expectations. Sweeps over several decisions are expected to reuse answers for an unchanged head
 * until invalidate() is called. A catastrophic-backtracking pattern must stop at the time budget.
 * The file walk must skip pipes, links, oversize files, secret-looking names and .git contents,
 * whether the files are found on disk or listed by git. The static helpers for readable paths and
 * declaration-shaped lines are checked directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qevkit/decisions/drift/drift_detector.h"
#include "support/decisions/decision_test_repo.h"

namespace {

using qevkit::AcceptanceCheck;
using qevkit::DriftDetector;
using qevkit::DriftVerdict;
using Kind = AcceptanceCheck::Kind;

// The detector gets the real process runner, the test home, the git binary and a time budget. The
// 10-second default keeps ordinary cases far from timing out, while the backtracking test passes
// 200 ms so that the budget is what ends the evaluation.
DriftDetector makeDetector(std::chrono::milliseconds budget = std::chrono::seconds(10)) {
    return DriftDetector(decisiontest::realRunner(), {testsupport::TestEnv::current().home, "/usr/bin/git", budget});
}

// A small tracked repository: a declared and called function, a forbidden
// text in one file, a README.
std::string driftFixtureRepository() {
    const std::string repo = decisiontest::makeRepository("drifting");
    testsupport::writeFile(repo + "/src/cache.py", "def warm_cache(size):\n    return size\n\nwarm_cache (3)\n");
    testsupport::writeFile(repo + "/src/debug.js", "// one\r\n// two\r\nconsole.debugLog('x')\r\n");
    testsupport::writeFile(repo + "/README.md", "# Project\n");
    // Both files contain warm_cache, yet the first case expects only the two cache.py matches and
    // "across 3 files". The key-like name and the node_modules folder are therefore kept out of
    // both the matches and the file count.
    testsupport::writeFile(repo + "/id_rsa.pub.txt", "warm_cache\n");
    testsupport::writeFile(repo + "/node_modules/dep/index.js", "warm_cache\n");
    decisiontest::commitAll(repo, "feat: start");
    return repo;
}

// Every case runs against the same fixture with a supplied head sha "abc" and time at(7), so only
// the check itself varies between rows.
TEST(DriftDetectorTest, ChecksOverARealRepository) {
    const std::string repo = driftFixtureRepository();
    auto detector = makeDetector();
    struct Case {
        AcceptanceCheck check;
        DriftVerdict verdict;
        std::string summary;
        std::vector<std::string> locations;
    };
    const std::vector<Case> cases = {
        {{Kind::symbolPresent, "warm_cache", "", true},
         DriftVerdict::holding,
         "found 2 matches in the repo",
         {"src/cache.py:1", "src/cache.py:4"}},
        {{Kind::symbolPresent, "warm", "", true}, DriftVerdict::drifted, "no match in the repo across 3 files", {}},
        {{Kind::callSitePresent, "warm_cache", "src", true},
         DriftVerdict::holding,
         "found 1 match in src",
         {"src/cache.py:4"}},
        {{Kind::textMatch, "debugLog", "", true},
         DriftVerdict::holding,
         "found 1 match in the repo",
         {"src/debug.js:3"}},
        {{Kind::textMatch, "debugLog", "", false},
         DriftVerdict::drifted,
         "found 1 match in the repo, which the decision forbids",
         {"src/debug.js:3"}},
        {{Kind::textMatch, "printf", "src", false},
         DriftVerdict::holding,
         "no match in src across 2 files, as required",
         {}},
        {{Kind::filePresent, "README.md", "", true}, DriftVerdict::holding, "README.md is present", {"README.md"}},
        {{Kind::filePresent, "src", "", true}, DriftVerdict::holding, "src is present", {"src"}},
        {{Kind::filePresent, "LICENSE", "", true}, DriftVerdict::drifted, "LICENSE is not on disk", {}},
        {{Kind::textMatch, "x", "../elsewhere", true},
         DriftVerdict::checkFailed,
         "the path scope \u201C../elsewhere\u201D is outside " + repo + ".",
         {}},
        {{Kind::filePresent, "../../etc/passwd", "", true},
         DriftVerdict::checkFailed,
         "the path \u201C../../etc/passwd\u201D is outside " + repo + ".",
         {}},
        {{Kind::textMatch, "(unbalanced", "", true},
         DriftVerdict::checkFailed,
         "the pattern \u201C(unbalanced\u201D is not a valid expression.",
         {}},
        {{Kind::symbolPresent, "   ", "", true},
         DriftVerdict::checkFailed,
         "the pattern \u201C   \u201D is not a valid expression.",
         {}},
        {{Kind::textMatch, "Project", "   ", true}, DriftVerdict::holding, "found 1 match in    ", {"README.md:1"}},
        {{Kind::textMatch, "x", "docs", true}, DriftVerdict::checkFailed, "no readable files under docs.", {}},
    };
    for (const auto& c : cases) {
        // The head sha is passed in rather than read from git here, which lets the expectation
        // compare against a fixed "abc".
        const auto answer = detector.evaluate(c.check, repo, std::string("abc"), decisiontest::at(7));
        EXPECT_EQ(answer.verdict, c.verdict) << c.check.signature();
        EXPECT_EQ(answer.summary, c.summary) << c.check.signature();
        EXPECT_EQ(answer.locations, c.locations) << c.check.signature();
        EXPECT_EQ(answer.checkKind, c.check.kind);
        // The head sha is only attached when the check actually ran. checkFailed answers carry
        // none, even though "abc" was supplied.
        const bool ran = c.verdict == DriftVerdict::holding || c.verdict == DriftVerdict::drifted;
        EXPECT_EQ(answer.headSha, ran ? std::optional<std::string>("abc") : std::nullopt) << c.check.signature();
    }
}

// 250 identical lines check the cap on reported evidence: the verdict still holds and the full
// count appears in the summary, with a remark that the check is too broad.
TEST(DriftDetectorTest, TooManyMatchesHoldWithARemarkAndTwentyLocations) {
    const std::string repo = decisiontest::makeRepository("broad");
    std::string text;
    // Each line holds one match, giving 250 matches in a single file.
    for (int i = 0; i < 250; ++i) text += "Token\n";
    testsupport::writeFile(repo + "/a.txt", text);
    decisiontest::commitAll(repo, "feat: broad");
    auto detector = makeDetector();
    const auto answer =
        detector.evaluate({Kind::symbolPresent, "Token", "", true}, repo, std::nullopt, decisiontest::at(1));
    EXPECT_EQ(answer.verdict, DriftVerdict::holding);
    EXPECT_EQ(answer.summary, "found 250 matches in the repo \u2014 250 matches is too broad to be useful");
    // Only the first 20 locations are kept, in line order from the top. The last one is therefore
    // a.txt:20, not a later line.
    ASSERT_EQ(answer.locations.size(), 20u);
    EXPECT_EQ(answer.locations[19], "a.txt:20");
}

// A sweep maps decision ids to evaluations. The expected rules are that a dismissed decision gets
// no entry, a decision with no checks is unverifiable, and a repo root that is not a usable
// directory is repoMissing.
TEST(DriftDetectorTest, SweepsRememberAnswersPerHeadUntilInvalidated) {
    const std::string repo = driftFixtureRepository();
    auto detector = makeDetector();
    auto forbidden = decisiontest::decision("op-1", repo, {{Kind::textMatch, "debugLog", "", false}});
    auto bare = decisiontest::decision("seed-1", repo, {}, qevkit::DecisionOrigin::gitHistory);
    // The repo root points at a regular file rather than a folder, which must be reported as
    // repoMissing with the path quoted in the summary.
    auto missing = decisiontest::decision("op-2", repo + "/README.md", {{Kind::filePresent, "x", "", true}});
    auto dismissed = decisiontest::decision("seed-2", repo, {}, qevkit::DecisionOrigin::gitHistory);
    dismissed.status = qevkit::DecisionStatus::dismissed(decisiontest::at(1));
    const auto first = detector.sweep({forbidden, bare, missing, dismissed}, decisiontest::at(100));
    EXPECT_FALSE(first.contains("seed-2"));
    EXPECT_EQ(first.at("op-1").verdict, DriftVerdict::drifted);
    EXPECT_EQ(first.at("seed-1").verdict, DriftVerdict::unverifiable);
    EXPECT_EQ(first.at("op-2").verdict, DriftVerdict::repoMissing);
    EXPECT_EQ(first.at("op-2").summary, repo + "/README.md is not on this computer right now.");
    // A real sweep reads the head from git, so the sha is the full 40 hex characters.
    EXPECT_EQ(first.at("op-1").headSha->size(), 40u);

    // The offending line goes without a commit: the head is the same.
    testsupport::writeFile(repo + "/src/debug.js", "// clean\n");
    // The change is uncommitted, so the head is unchanged and the stored answer must come back
    // whole, including its evaluatedAt of at(100), even though the file is now clean.
    const auto second = detector.sweep({forbidden}, decisiontest::at(200));
    EXPECT_EQ(second.at("op-1"), first.at("op-1"));
    // After invalidate() nothing is reused: the third sweep re-reads the cleaned file, so the
    // forbidden text is gone, the decision holds, and the new time is stamped.
    detector.invalidate();
    const auto third = detector.sweep({forbidden}, decisiontest::at(300));
    EXPECT_EQ(third.at("op-1").verdict, DriftVerdict::holding);
    EXPECT_EQ(third.at("op-1").evaluatedAt, decisiontest::at(300));
}

// A nested quantifier anchored at the end, run over 524,287 'a's followed by a 'b', backtracks
// without bound. The 200 ms budget must cut the match short.
TEST(DriftDetectorTest, ABacktrackingPatternStopsAtTheBudget) {
    const std::string repo = decisiontest::makeRepository("backtracking");
    testsupport::writeFile(repo + "/big.txt", std::string(524'287, 'a') + "b");
    const auto started = std::chrono::steady_clock::now();
    auto detector = makeDetector(std::chrono::milliseconds(200));
    const auto answer =
        detector.evaluate({Kind::textMatch, "(a+)+$", "", true}, repo, std::nullopt, decisiontest::at(1));
    // The timeout is its own verdict. The summary still counts the file as read and reports the
    // budget in seconds.
    EXPECT_EQ(answer.verdict, DriftVerdict::timedOut);
    EXPECT_EQ(answer.summary, "read 1 of 1 files in 0.2s.");
    // A wall-clock bound well above the budget shows that the match was interrupted rather than
    // left to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Every file except sub/exact.txt contains N or leads somewhere unreadable. The single expected
// location therefore proves that each of the other entries was skipped.
TEST(DriftDetectorTest, SpecialFilesLinksSizesAndSecretsAreNeverRead) {
    namespace fs = std::filesystem;
    // This is a plain folder, not a git repository, so the first evaluation must find files by
    // walking the disk.
    const std::string repo = testsupport::TestEnv::current().root + "/plain";
    fs::create_directories(repo + "/sub");
    // A FIFO would block any reader, so opening it would hang the evaluation.
    ASSERT_EQ(::mkfifo((repo + "/pipe.txt").c_str(), 0600), 0);
    // A link to an endless device: following it would read without end.
    fs::create_symlink("/dev/zero", repo + "/zero.txt");
    // A link back into the same tree. If it were followed, sub/exact.txt would also be reported as
    // loop/exact.txt.
    fs::create_symlink(repo + "/sub", repo + "/loop");
    // 524,287 spaces plus N makes a 524,288-byte file, which is still read. over.txt, one byte
    // longer, must be skipped.
    testsupport::writeFile(repo + "/sub/exact.txt", std::string(524'287, ' ') + "N");
    testsupport::writeFile(repo + "/sub/over.txt", std::string(524'288, ' ') + "N");
    testsupport::writeFile(repo + "/Credentials.md", "N");
    testsupport::writeFile(repo + "/prod.env", "N");
    // Content under a .git folder is never searched.
    testsupport::writeFile(repo + "/.git/inside.txt", "N");
    auto detector = makeDetector();
    const auto answer =
        detector.evaluate({Kind::symbolPresent, "N", "", true}, repo, std::nullopt, decisiontest::at(1));
    EXPECT_EQ(answer.verdict, DriftVerdict::holding);
    EXPECT_EQ(answer.locations, (std::vector<std::string>{"sub/exact.txt:1"}));
    // The same files listed by git (the link tracked as a link) read alike.
    fs::remove_all(repo + "/.git");
    fs::remove(repo + "/pipe.txt");
    decisiontest::sh("git -C '" + repo + "' init -q && git -C '" + repo + "' add -A && git -C '" + repo +
                     "' -c user.email=t@t -c user.name=T commit -q -m files");
    // A fresh detector keeps the first detector's remembered answer from being returned.
    auto listed = makeDetector();
    const auto tracked = listed.evaluate({Kind::symbolPresent, "N", "", true}, repo, std::nullopt, decisiontest::at(1));
    EXPECT_EQ(tracked.locations, (std::vector<std::string>{"sub/exact.txt:1"}));
    // Secret-looking names are refused whatever their extension.
    for (const char* name : {"id_rsa.pub.txt", "Credentials.md", "prod.env", "server.pem", ".env.local"})
        EXPECT_FALSE(DriftDetector::isReadableTextPath(name)) << name;
    // Extensions are compared regardless of case, so .SWIFT counts as readable text.
    EXPECT_TRUE(DriftDetector::isReadableTextPath("/a/Main.SWIFT"));
}

// A declaration needs a keyword, then whitespace, then exactly the name. Leading spaces and an
// export prefix are allowed. A keyword glued to the name, a longer name, or a bare call do not
// qualify.
TEST(DriftDetectorTest, DeclarationsAreToldFromCalls) {
    EXPECT_TRUE(DriftDetector::looksLikeADeclaration("  func run() {", "run"));
    EXPECT_TRUE(DriftDetector::looksLikeADeclaration("export function run(a)", "run"));
    EXPECT_FALSE(DriftDetector::looksLikeADeclaration("defrun(x)", "run"));
    EXPECT_FALSE(DriftDetector::looksLikeADeclaration("func runner()", "run"));
    EXPECT_FALSE(DriftDetector::looksLikeADeclaration("run()", "run"));
}

}  // namespace
