/*
 * Tests for FindingOpenPlan, which turns a finding's file and line into one step: launch an
 * installed editor with arguments, reveal the file in the file manager, or refuse with the gate's
 * reason. The tests also cover the label and help sentence a plan gives, and how FindingOpenHost
 * names the running program. Plans are compared as whole values, so each expected step is written
 * out in full with the gated real path.
 */
#include "qevkit/findings/opening/finding_open_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "qevkit/findings/opening/finding_open_host.h"
#include "support/test_env.h"

using namespace qevkit;
using Plan = FindingOpenPlan;

namespace {

// A project with a plain file, a file whose name holds a colon, and a runnable file; real is the
// root with links resolved, the form plans are expected to carry.
struct Fixture {
    std::string root;
    std::string real;
    Fixture() {
        root = testsupport::TestEnv::current().root + "/proj";
        testsupport::writeFile(root + "/src/a.txt", "a\n");
        testsupport::writeFile(root + "/odd:3.txt", "a\n");
        testsupport::writeFile(root + "/tool", "a\n");
        ::chmod((root + "/tool").c_str(), 0755);
        real = FindingFileGate::realPath(root).value();
    }
};

constexpr auto cursor = FindingEditor::cursor;
constexpr auto vscode = FindingEditor::vscode;

}  // namespace

TEST(FindingOpenPlan, ChoosesTheEditorAndItsArguments) {
    const Fixture f;
    const std::string a = f.real + "/src/a.txt";
    struct Case {
        std::string name;
        std::optional<std::string> file;
        std::optional<std::int64_t> line;
        std::vector<FindingEditor> installed;
        std::optional<FindingEditor> preferred;
        Plan plan;
    };
    // Editor choice traced: nothing installed reveals; otherwise the preferred editor if
    // installed, else the first installed, so {cursor, vscode} gives cursor and preferred cursor
    // with only vscode gives vscode. A line above 0 adds "--goto path:line"; 0, negative or absent
    // lines pass the bare path.
    const std::vector<Case> cases = {
        {"no editor reveals", "src/a.txt", 12, {}, std::nullopt, {Plan::Reveal{a}}},
        {"first installed",
         "src/a.txt",
         12,
         {cursor, vscode},
         std::nullopt,
         {Plan::Launch{cursor, {"--goto", a + ":12"}}}},
        {"preferred when installed",
         "src/a.txt",
         12,
         {cursor, vscode},
         vscode,
         {Plan::Launch{vscode, {"--goto", a + ":12"}}}},
        {"preferred not installed", "src/a.txt", 12, {vscode}, cursor, {Plan::Launch{vscode, {"--goto", a + ":12"}}}},
        {"line 0 is no line", "src/a.txt", 0, {vscode}, std::nullopt, {Plan::Launch{vscode, {a}}}},
        {"negative line", "src/a.txt", -4, {vscode}, std::nullopt, {Plan::Launch{vscode, {a}}}},
        {"no line", "src/a.txt", std::nullopt, {vscode}, std::nullopt, {Plan::Launch{vscode, {a}}}},
        {"line 7", "src/a.txt", 7, {cursor}, std::nullopt, {Plan::Launch{cursor, {"--goto", a + ":7"}}}},
        // The launcher would read "odd:3.txt:5" as line 3 of "odd".
        {"colon in the path", "odd:3.txt", 5, {vscode}, std::nullopt, {Plan::Launch{vscode, {f.real + "/odd:3.txt"}}}},
        {"refused", "tool", 5, {vscode}, vscode, {Plan::Refused{FindingFileGate::Refusal::executable}}},
        {"refused without editors",
         std::nullopt,
         5,
         {},
         std::nullopt,
         {Plan::Refused{FindingFileGate::Refusal::noFile}}},
    };
    for (const Case& c : cases) {
        const Plan plan = Plan::make(c.file, c.line, f.root, c.installed, c.preferred);
        EXPECT_EQ(plan, c.plan) << c.name;
        // opensSomething is expected to be true for Launch and Reveal alike and false only for
        // Refused.
        EXPECT_EQ(plan.opensSomething(), !std::holds_alternative<Plan::Refused>(c.plan.step)) << c.name;
    }
}

TEST(FindingOpenPlan, LabelsAndHelp) {
    const Plan launch{Plan::Launch{vscode, {"x"}}};
    const Plan reveal{Plan::Reveal{"/p/a.txt"}};
    const Plan refused{Plan::Refused{FindingFileGate::Refusal::link}};
    // Labels use the last path component; a line shows only for a line above 0 and never when
    // revealing, a Refused plan still names the file, and a missing or empty file falls back to
    // "the file".
    EXPECT_EQ(launch.label("src/a.txt", 7), "Open a.txt at line 7");
    EXPECT_EQ(launch.label("src/a.txt", 0), "Open a.txt");
    EXPECT_EQ(launch.label("src/a.txt", std::nullopt), "Open a.txt");
    EXPECT_EQ(reveal.label("src/a.txt", 7), "Show a.txt in the file manager");
    EXPECT_EQ(refused.label("src/a.txt", 7), "Open a.txt");
    EXPECT_EQ(refused.label(std::nullopt, 7), "Open the file");
    EXPECT_EQ(refused.label("", 7), "Open the file");

    // A Launch's help names its editor, a Refused plan reuses the gate's sentence with the host
    // name, and a Reveal names the host through FindingOpenHost::name.
    EXPECT_EQ(launch.help("Vantorel"), "Opens in Visual Studio Code.");
    EXPECT_EQ((Plan{Plan::Launch{cursor, {}}}.help("Vantorel")), "Opens in Cursor.");
    EXPECT_EQ(refused.help("Vantorel"), "The file is a link — Vantorel never follows one.");
    EXPECT_EQ(reveal.help(FindingOpenHost::name(std::nullopt, "vantorel")),
              "No code editor Vantorel opens files with is installed, so the file manager shows the file.");
    EXPECT_EQ(reveal.help(FindingOpenHost::name("com.marquent.qevpipeline", "vantorel")),
              "No code editor QEV Pipeline opens files with is installed, so the file manager shows the file.");
}

// An application id, when given, decides on its own even against the executable name; only without
// an id does the executable decide, matched without regard to case, as "QevPipeline" and
// "qevpipeline" both show.
TEST(FindingOpenHost, KnowsTheSiblingByIdElseByExecutable) {
    EXPECT_TRUE(FindingOpenHost::isQevPipeline("com.marquent.qevpipeline", "vantorel"));
    EXPECT_FALSE(FindingOpenHost::isQevPipeline("com.marquent.vantorel", "QevPipeline"));
    EXPECT_TRUE(FindingOpenHost::isQevPipeline(std::nullopt, "QevPipeline"));
    EXPECT_FALSE(FindingOpenHost::isQevPipeline(std::nullopt, "vantorel"));
    EXPECT_EQ(FindingOpenHost::name(std::nullopt, "qevpipeline"), "QEV Pipeline");
    EXPECT_EQ(FindingOpenHost::name(std::nullopt, "vantorel"), "Vantorel");
}
