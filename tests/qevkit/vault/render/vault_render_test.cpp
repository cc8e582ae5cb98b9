/*
 * Tests VaultRenderer, which turns a VaultInput into notes with a path and text. It checks that
 * project note paths are distinct whatever the input order. It compares one project note byte for
 * byte with a hand-written text. It also checks that data which was not measured is shown as not
 * measured, the order and set of notes in a full render pass, and how the daily note caps its
 * lists.
 */
#include <gtest/gtest.h>

#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/vault/vault_fixture.h"

namespace {

namespace VR = qevkit::VaultRenderer;
using vaulttest::Outcome;

// A project with no reviews, so only its root and name affect the note path.
qevkit::VaultProject renderProject(const std::string& root, const std::string& name) {
    return vaulttest::project(root, name, {});
}

TEST(VaultRenderTest, ProjectNotesGetDistinctNamesWhateverTheOrder) {
    const auto words = vaulttest::english();
    struct Case {
        std::vector<std::pair<std::string, std::string>> projects;  // root, name
        VR::Paths reserved;
        VR::Paths want;
    };
    // Examples: two "app" folders are told apart by their parent folders, "(a)" and "(b)". "App"
    // in /y/tools collides with "app" regardless of case and takes its own folder, "(tools)". A
    // project named "Projects" would collide with the projects index note, so it takes "(z)".
    const std::vector<Case> cases = {
        {{{"/w/a/app", "app"}, {"/w/b/app", "app"}},
         {},
         {{"/w/a/app", "projects/app (a).md"}, {"/w/b/app", "projects/app (b).md"}}},
        {{{"/y/tools", "App"}, {"/x/app", "app"}},
         {},
         {{"/x/app", "projects/app.md"}, {"/y/tools", "projects/App (tools).md"}}},
        {{{"/z/Projects", "Projects"}}, {}, {{"/z/Projects", "projects/Projects (z).md"}}},
        {{{"/a/app", "app"}, {"/b/app", "app"}, {"/c/tools", "app"}},
         {},
         {{"/a/app", "projects/app (a).md"},
          {"/b/app", "projects/app (b).md"},
          {"/c/tools", "projects/app (tools).md"}}},
        // A vanished project's name stays taken; a kept one keeps its path after a rename.
        {{{"/n/app", "app"}, {"/k/kept", "Renamed"}},
         {{"/gone/app", "projects/app.md"}, {"/k/kept", "projects/Kept.md"}},
         {{"/n/app", "projects/app (n).md"}, {"/k/kept", "projects/Kept.md"}}},
    };
    // Each case is checked in both input orders, so the chosen paths cannot depend on which
    // project comes first.
    for (const auto& c : cases) {
        std::vector<qevkit::VaultProject> projects;
        for (const auto& [root, name] : c.projects) projects.push_back(renderProject(root, name));
        EXPECT_EQ(VR::projectPaths(projects, c.reserved, words), c.want);
        std::reverse(projects.begin(), projects.end());
        EXPECT_EQ(VR::projectPaths(projects, c.reserved, words), c.want);
    }
    // The parent names "a" and "A" still collide when case is ignored, so the suffix falls back to
    // the first eight hex digits of the root's SHA-256.
    const auto same = VR::projectPaths({renderProject("/w/a/app", "app"), renderProject("/w/A/app", "app")}, {}, words);
    EXPECT_EQ(same.at("/w/a/app"), "projects/app (" + qevkit::VaultText::sha256("/w/a/app").substr(0, 8) + ").md");
}

// Written by hand from what a project note says, line by line.
TEST(VaultRenderTest, AProjectNoteReadsAsWritten) {
    // The review is 3,300 seconds (55 minutes) before kNow and has a HIGH finding. The decision is
    // flagged as drifting, so the note must show the finding, the review line and the drift
    // warning.
    auto project = vaulttest::project(
        "/w/alpha", "Alpha", {vaulttest::review("/w/alpha", "Alpha", vaulttest::kNow - 3'300, Outcome::withHigh)},
        {{"d1", "Use one lockfile", "active", vaulttest::at(1'739'232'000), std::string("docs/adr/7"), true}});
    const auto in = vaulttest::input({project});
    const auto note = VR::projectNote(in.projects[0], "projects/Alpha.md", in);
    // A golden text: any change to wording, ordering or spacing in a project note has to be made
    // here as well.
    const std::string golden =
        "---\n"
        "kind: project\n"
        "project: Alpha\n"
        "root: /w/alpha\n"
        "honest_state: completeWithFindings\n"
        "compiled_by: ivu\n"
        "---\n"
        "# Alpha\n"
        "\n"
        "**Where it stands:** complete with findings\n"
        "\n"
        "The newest review finished and raised something — the open HIGH findings are below.\n"
        "\n"
        "← [[Index|Index]] · [[projects/Projects|All projects]] · [[daily/2025-03-04|Today]] · [[bylaws/Bylaws|The "
        "law]]\n"
        "\n"
        "## Open HIGH findings — 1\n"
        "- **Token logged in clear** — `src/auth/login:42` · raised by Zen · review of 2025-03-04 14:05\n"
        "\n"
        "## Recent reviews — 1 recorded\n"
        "- 2025-03-04 14:05 · complete with findings · auth review · 1 HIGH\n"
        "\n"
        "## Decisions — 1\n"
        "- **Use one lockfile** — active · decided 2025-02-11 · docs/adr/7 · ⚠︎ drifting — it stopped being "
        "true\n"
        "\n"
        "## The law\n"
        "- Governed by [[bylaws/Enterprise|Enterprise]] › [[bylaws/Device|Device]] — on this computer it is current in "
        "3 of 4 tools, 1 drifted.\n";
    EXPECT_EQ(note.text, golden);
    EXPECT_TRUE(note.isMaster);
}

TEST(VaultRenderTest, WhatWasNotMeasuredIsSaidSoNeverZero) {
    auto unmeasured = vaulttest::project("/w/beta", "Beta", {});
    // The review store for Beta could not be read, so its note must say not measured rather than
    // show zero reviews.
    unmeasured.listing = qevkit::VaultListing::unmeasured("the review store could not be read (/w/beta/.qev)");
    auto noSeat = vaulttest::project(
        "/w/gamma", "Gamma", {vaulttest::review("/w/gamma", "Gamma", vaulttest::kNow - 60, Outcome::noSeatRan)});
    auto in = vaulttest::input({unmeasured, noSeat});
    // Receipts that were not read make the law's reach not measured on the daily note and in
    // Index.
    in.bylaws = qevkit::VaultBylaws({}, qevkit::VaultReceipts::unmeasured("the law was not read"));
    const auto notes = VR::render(in, {});
    const auto text = [&](const std::string& path) {
        for (const auto& n : notes)
            if (n.path == path) return n.text;
        ADD_FAILURE() << path;
        return std::string();
    };
    const std::string beta = text("projects/Beta.md");
    EXPECT_NE(beta.find("honest_state: unmeasured"), std::string::npos);
    EXPECT_NE(beta.find("**Where it stands:** not measured"), std::string::npos);
    EXPECT_NE(beta.find("- Not measured: the reviews could not be read"), std::string::npos);
    EXPECT_NE(text("projects/Gamma.md").find(" · HIGH count not measured"), std::string::npos);
    const std::string daily = text("daily/2025-03-04.md");
    EXPECT_NE(daily.find("- Commits today: not read — [[#Committed today]]"), std::string::npos);
    EXPECT_NE(daily.find("- Work in flight: not read — [[#Work in flight]]"), std::string::npos);
    EXPECT_NE(daily.find("- Where it reached is not measured yet. [[bylaws/Bylaws|The law]]\n"), std::string::npos);
    EXPECT_NE(text("Index.md").find("- [[projects/Beta|Beta]] — not measured"), std::string::npos);
    EXPECT_NE(text("Index.md").find("— no Group layer on this computer"), std::string::npos);
}

TEST(VaultRenderTest, ARenderPassGivesEveryNoteInOrderAndOneDailyNote) {
    const auto in = vaulttest::input({});
    // Three earlier days are passed in, but only today's dated note is rendered. Earlier days
    // appear only as links in Daily.md.
    const auto notes = VR::render(in, {"2025-03-01", "2025-03-04", "2025-03-03"});
    std::vector<std::string> paths;
    for (const auto& n : notes) paths.push_back(n.path);
    // With no projects, this is the full fixed set of ten notes, in render order.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Index.md", "projects/Projects.md", "bylaws/Bylaws.md", "bylaws/Enterprise.md",
                                        "bylaws/Group.md", "bylaws/Device.md", "daily/Daily.md", "daily/2025-03-04.md",
                                        "jobs/Jobs.md", "jobs/Triage today's findings.md"}));
    EXPECT_NE(notes[0].text.find("## Projects — 0\n- No project is watched on this computer yet.\n- All projects"),
              std::string::npos);
    // Today comes first and is marked as today; the earlier days follow, newest first.
    EXPECT_NE(notes[6].text.find("- [[daily/2025-03-04|2025-03-04]] — today\n- [[daily/2025-03-03|2025-03-03]]\n"),
              std::string::npos);
    // The Group scope is absent in the fixture law, so its note has no rules section.
    EXPECT_EQ(notes[4].text.find("## The rules"), std::string::npos);  // absent group scope
    EXPECT_NE(notes[5].text.find("reach: drifted"), std::string::npos);
    EXPECT_NE(notes[5].text.find("## The rules — 2\n- Keep secrets out\n- No force push\n"), std::string::npos);
}

TEST(VaultRenderTest, TheDailyNoteCapsItsListsButCountsThemAll) {
    auto project = vaulttest::project("/w/alpha", "Alpha", {});
    std::vector<qevkit::VaultCommit> commits;
    // Forty-one commits, one second apart; the headline counts all 41, while the overflow line
    // reports the one commit not listed.
    for (int i = 0; i < 41; ++i)
        commits.push_back({"c" + std::to_string(i), "change", vaulttest::at(vaulttest::kNow - i)});
    project.shipped = qevkit::VaultRead<std::vector<qevkit::VaultCommit>>::read(commits);
    project.ledgers = qevkit::VaultRead<std::vector<qevkit::VaultLedgerRow>>::read(
        {{"docs/a.tasks.md", qevkit::VaultLedgerRow::State::notStarted, "later", std::nullopt},
         {"docs/a.tasks.md", qevkit::VaultLedgerRow::State::inFlight, "port", vaulttest::at(vaulttest::kNow)},
         {"docs/a.tasks.md", qevkit::VaultLedgerRow::State::blocked, "wait", vaulttest::at(vaulttest::kNow)}});
    const auto daily =
        VR::dailyNote(vaulttest::input({project}), VR::projectPaths({project}, {}, vaulttest::english()));
    EXPECT_NE(daily.text.find("- 41 commits today — [[#Committed today]]"), std::string::npos);
    EXPECT_NE(daily.text.find("- 1 more commit today\n"), std::string::npos);
    // Blocked rows are listed before in-flight rows, and the not-started row is not shown on the
    // daily note.
    EXPECT_NE(daily.text.find("- `[!]` wait · [[projects/Alpha|Alpha]] · `docs/a.tasks.md`\n- `[~]` port"),
              std::string::npos);
    EXPECT_EQ(daily.text.find("later"), std::string::npos);
}

}  // namespace
