#include "qevkit/findings/actions/finding_action_row.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/test_env.h"

using namespace qevkit;
using Key = FindingCopied;

namespace {

struct Recorded {
    std::vector<std::string> pasteboard;
    std::vector<std::tuple<std::string, std::string, std::string>> lane;
    int agentTextsBuilt = 0;
};

QevFindingItem rowFinding(std::optional<std::string> file, std::optional<std::int64_t> line) {
    QevFindingItem item;
    item.severity = "HIGH";
    item.title = "Token logged";
    item.file = std::move(file);
    item.line = line;
    return item;
}

FindingActionRow makeRow(Recorded& r, QevFindingItem item, std::optional<std::string> fileLine, bool hook,
                         std::vector<FindingEditor> editors, std::string root = "/nowhere") {
    FindingRowTexts texts{[&r] {
                              ++r.agentTextsBuilt;
                              return std::string("# QEV finding · HIGH · demo\n");
                          },
                          std::move(fileLine), "repo-demo"};
    SendToLane send;
    if (hook)
        send = [&r](const std::string& lane, const std::string& subject, const std::string& body) {
            r.lane.emplace_back(lane, subject, body);
        };
    return FindingActionRow(std::move(item), std::move(root), std::move(texts), std::move(send), std::move(editors),
                            [&r](const std::string& text) { r.pasteboard.push_back(text); });
}

std::vector<Key> keysOf(const FindingActionRow& row) {
    std::vector<Key> out;
    for (const auto& b : row.buttons()) out.push_back(b.key);
    return out;
}

}  // namespace

TEST(FindingActionRow, ShowsOnlyTheActionsThatApply) {
    Recorded r;
    const auto code = std::vector{FindingEditor::vscode};
    struct Case {
        std::string name;
        std::optional<std::string> file;
        std::optional<std::string> fileLine;
        bool hook;
        std::vector<FindingEditor> editors;
        std::vector<Key> keys;
        bool menu;
    };
    const std::vector<Case> cases = {
        {"everything", "src/a.txt", "src/a.txt:12", true, code, {Key::agent, Key::place, Key::lane}, true},
        {"no file", std::nullopt, std::nullopt, false, code, {Key::agent}, false},
        {"no file, a hook", std::nullopt, std::nullopt, true, code, {Key::agent, Key::lane}, false},
        {"blank file", " \t ", std::nullopt, true, code, {Key::agent, Key::lane}, false},
        // Only spaces and tabs count as blank for the menu.
        {"line break file", "\n", std::nullopt, false, code, {Key::agent}, true},
        {"empty editor list", "src/a.txt", "src/a.txt:12", false, {}, {Key::agent, Key::place}, false},
    };
    for (const Case& c : cases) {
        const auto row = makeRow(r, rowFinding(c.file, 12), c.fileLine, c.hook, c.editors);
        EXPECT_EQ(keysOf(row), c.keys) << c.name;
        EXPECT_EQ(row.openMenu().has_value(), c.menu) << c.name;
    }
    EXPECT_EQ(r.agentTextsBuilt, 0);  // drawing builds no text
}

TEST(FindingActionRow, TitlesHelpAndIcons) {
    Recorded r;
    const auto row = makeRow(r, rowFinding("src/a.txt", 12), "src/a.txt:12", true, {FindingEditor::cursor});
    const std::vector<FindingActionRow::Button> expected = {
        {Key::agent, "Copy for your agent", "The finding as a directive — paste it into any agent, in any IDE.",
         VantorIcon::copy, true},
        {Key::place, "Copy file:line", "src/a.txt:12", VantorIcon::copy, false},
        {Key::lane, "Send to the lane",
         "Opens a message to repo-demo on the bus with this finding as a directive — you send it.", VantorIcon::export_,
         false},
    };
    EXPECT_EQ(row.buttons(), expected);
    EXPECT_EQ(row.openMenu(), (FindingActionRow::OpenMenu{"Open in", {FindingEditor::cursor}}));
}

TEST(FindingActionRow, PressesWriteOrSendAndMoveTheMark) {
    Recorded r;
    auto row = makeRow(r, rowFinding("src/a.txt", 12), "src/a.txt:12", true, {});
    EXPECT_EQ(row.copied(), std::nullopt);

    row.press(Key::agent);
    EXPECT_EQ(r.pasteboard, std::vector<std::string>{"# QEV finding · HIGH · demo\n"});
    EXPECT_EQ(row.copied(), Key::agent);
    EXPECT_EQ(row.buttons()[0].title, "Copied");
    EXPECT_EQ(row.buttons()[0].icon, VantorIcon::selected);

    row.press(Key::place);
    EXPECT_EQ(r.pasteboard.back(), "src/a.txt:12");
    EXPECT_EQ(row.buttons()[0].title, "Copy for your agent");
    EXPECT_EQ(row.buttons()[0].icon, VantorIcon::copy);
    EXPECT_EQ(row.buttons()[1].title, "Copied");

    // The lane gets the same text the agent button copies; the pasteboard
    // is left alone.
    row.press(Key::lane);
    ASSERT_EQ(r.lane.size(), 1u);
    EXPECT_EQ(r.lane[0], std::make_tuple(std::string("repo-demo"), std::string("qev-directive"),
                                         std::string("# QEV finding · HIGH · demo\n")));
    EXPECT_EQ(r.pasteboard.size(), 2u);
    EXPECT_EQ(row.copied(), Key::lane);
    EXPECT_EQ(r.agentTextsBuilt, 2);
}

TEST(FindingActionRow, TheMenuOpensWithTheChosenEditorOnlyAndNeverARefusedFile) {
    const std::string root = testsupport::TestEnv::current().root + "/proj";
    testsupport::writeFile(root + "/src/a.txt", "a\n");
    const std::string real = FindingFileGate::realPath(root).value();
    Recorded r;
    const auto row = makeRow(r, rowFinding("src/a.txt", 12), "src/a.txt:12", false,
                             {FindingEditor::cursor, FindingEditor::vscode}, root);
    EXPECT_EQ(row.planFor(FindingEditor::vscode),
              (FindingOpenPlan{FindingOpenPlan::Launch{FindingEditor::vscode, {"--goto", real + "/src/a.txt:12"}}}));
    const auto outside = makeRow(r, rowFinding("../x.txt", 1), "../x.txt:1", false, {FindingEditor::cursor}, root);
    EXPECT_FALSE(outside.planFor(FindingEditor::cursor).opensSomething());
}
