/*
 * Tests for FindingPlaces, which collects candidate places (project root, file as written, line)
 * from review records stored under a project root. It then resolves a bare file name and an
 * optional line to exactly one place with an open plan. candidates produces the list that resolve
 * consumes, and preferredEditor asks an EditorRegistry for the desktop default of the resolved
 * place.
 */
#include "qevkit/findings/places/finding_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qevkit/review/records/qev_review.h"
#include "support/test_env.h"

using namespace qevkit;
using Candidate = FindingPlaceCandidate;

namespace {

// Builds a finding carrying the file and line under test; severity and title get fixed values.
QevFindingItem placeFinding(std::optional<std::string> file, std::optional<std::int64_t> line) {
    QevFindingItem item;
    item.severity = "HIGH";
    item.title = "t";
    item.file = std::move(file);
    item.line = line;
    return item;
}

// Wraps findings into a review whose id and path are the record path, with one member that ran per
// inner list.
QevReview reviewAt(const std::string& path, std::vector<std::vector<QevFindingItem>> seats) {
    QevReview review;
    review.id = path;
    review.path = path;
    int n = 0;
    for (auto& findings : seats) {
        QevMemberResult member;
        member.name = "seat" + std::to_string(n++);
        member.ran = true;
        member.findings = std::move(findings);
        review.members.push_back(std::move(member));
    }
    return review;
}

}  // namespace

TEST(FindingPlaces, CandidatesComeFromRecordsUnderTheLongestRoot) {
    const std::vector<QevReview> reviews = {
        reviewAt("/w/.qev/findings/r1.json", {{placeFinding("a.txt", 3), placeFinding(std::nullopt, 1)},
                                              {placeFinding("", 2), placeFinding("/abs/b.txt", std::nullopt)}}),
        reviewAt("/w/.qev/x/.qev/findings/r2.json", {{placeFinding("c.txt", 1)}}),
        reviewAt("/elsewhere/.qev/findings/r3.json", {{placeFinding("d.txt", 1)}}),
        reviewAt("/w//sub/./.qev/findings/r4.json", {{placeFinding("e.txt", 9)}}),
        reviewAt("/wx/.qev/findings/r5.json", {{placeFinding("f.txt", 9)}}),
    };
    // No roots, or no reviews, give no candidates.
    EXPECT_TRUE(FindingPlaces::candidates(reviews, {}, "/home/u").empty());
    EXPECT_TRUE(FindingPlaces::candidates({}, {"/w"}, "/home/u").empty());

    // Traced: r1 belongs to /w (given as "/w/") and yields a.txt:3 and /abs/b.txt, while findings
    // with no file or an empty file are dropped; r2 goes to the longer root /w/.qev/x; r4's
    // "/w//sub/./" normalises to /w/sub; r3 and r5 match nothing, since /wx is not under /w. Roots
    // come back without the trailing separator.
    const std::vector<Candidate> expected = {
        {"/w", "a.txt", 3},
        {"/w", "/abs/b.txt", std::nullopt},
        {"/w/.qev/x", "c.txt", 1},
        {"/w/sub", "e.txt", 9},
    };
    EXPECT_EQ(FindingPlaces::candidates(reviews, {"/w/", "/w/.qev/x", "/w/sub"}, "/home/u"), expected);

    // A root written with "~" and a trailing separator matches the record
    // under the expanded folder.
    const std::vector<QevReview> home = {reviewAt("/home/u/p/.qev/findings/r.json", {{placeFinding("g.txt", 1)}})};
    // "~" is expanded with the home folder passed in, and the trailing "/" is dropped.
    EXPECT_EQ(FindingPlaces::candidates(home, {"~/p/"}, "/home/u"),
              (std::vector<Candidate>{{"/home/u/p", "g.txt", 1}}));
}

TEST(FindingPlaces, ANameResolvesToExactlyOnePlace) {
    const std::string root = testsupport::TestEnv::current().root + "/proj";
    const std::string other = testsupport::TestEnv::current().root + "/other";
    testsupport::writeFile(root + "/config/Layout.json", "{}\n");
    testsupport::writeFile(root + "/src/main.cpp", "\n");
    testsupport::writeFile(other + "/src/main.cpp", "\n");
    testsupport::writeFile(root + "/run.txt", "x\n");
    ::chmod((root + "/run.txt").c_str(), 0755);
    ::symlink("config/Layout.json", (root + "/linked.json").c_str());
    const std::vector<Candidate> candidates = {
        {root, "config/Layout.json", 3}, {root, "config/Layout.json", 9},  {root, "src/main.cpp", 4},
        {other, "src/main.cpp", 4},      {root, "notes.md", std::nullopt}, {root, "run.txt", 1},
        {root, "linked.json", 1},
    };
    const auto vscode = std::vector{FindingEditor::vscode};
    struct Case {
        std::string name;
        std::optional<std::int64_t> line;
        bool found;
        std::optional<std::int64_t> usedLine = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"Layout.json", std::nullopt, true, 3},  // the first of the same place
        {"Layout.json", 9, true, 9},
        {"Layout.json", 5, false},                    // no candidate has that line
        {"config/Layout.json", std::nullopt, false},  // the last component only
        {"layout.json", std::nullopt, false},         // case matters
        {"main.cpp", std::nullopt, false},            // two projects
        {"notes.md", 2, false},                       // a candidate without a line drops out
        {"notes.md", std::nullopt, true, std::nullopt},
        {"missing.txt", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // vscode is the only installed editor and none is preferred.
        const auto got = FindingPlaces::resolve(c.name, c.line, candidates, vscode, std::nullopt);
        ASSERT_EQ(got.has_value(), c.found) << c.name;
        if (got) {
            EXPECT_EQ(got->line, c.usedLine) << c.name;
        }
    }

    // The plan carries the real path and the line asked for, while root and file stay as the
    // candidate wrote them.
    const auto layout = FindingPlaces::resolve("Layout.json", 9, candidates, vscode, std::nullopt).value();
    const std::string real = FindingFileGate::realPath(root).value();
    EXPECT_EQ(
        layout.plan,
        (FindingOpenPlan{FindingOpenPlan::Launch{FindingEditor::vscode, {"--goto", real + "/config/Layout.json:9"}}}));
    EXPECT_EQ(layout.root, root);
    EXPECT_EQ(layout.file, "config/Layout.json");

    // Refused files still resolve, with a refused plan, and no preferred
    // editor.
    const EditorRegistry registry({"", {}}, [](const std::string&) { return std::vector<std::string>{"text/plain"}; });
    for (const std::string name : {"run.txt", "linked.json", "notes.md"}) {
        const auto place = FindingPlaces::resolve(name, std::nullopt, candidates, vscode, std::nullopt);
        ASSERT_TRUE(place) << name;
        EXPECT_FALSE(place->plan.opensSomething()) << name;
        EXPECT_EQ(FindingPlaces::preferredEditor(*place, registry), std::nullopt) << name;
    }
}

TEST(FindingPlaces, PreferredEditorIsTheDesktopDefaultForTheGatedFile) {
    const std::string root = testsupport::TestEnv::current().root + "/proj";
    testsupport::writeFile(root + "/a.cpp", "\n");
    const std::string lists = testsupport::TestEnv::current().root + "/mimeapps.list";
    testsupport::writeFile(lists, "[Default Applications]\ntext/x-c++src=cursor.desktop\n");
    const std::string real = FindingFileGate::realPath(root).value() + "/a.cpp";
    // Types are given only for the real gated path, so finding cursor shows preferredEditor asks
    // about the resolved path, not root plus file as written.
    const EditorRegistry registry({"", {lists}}, [real](const std::string& path) {
        return path == real ? std::vector<std::string>{"text/x-c++src"} : std::vector<std::string>{};
    });
    // No editor is installed, yet resolve still succeeds, and the preferred editor comes from the
    // desktop default regardless.
    const auto place = FindingPlaces::resolve("a.cpp", 1, {{root, "a.cpp", 1}}, {}, std::nullopt).value();
    EXPECT_EQ(FindingPlaces::preferredEditor(place, registry), FindingEditor::cursor);
}
