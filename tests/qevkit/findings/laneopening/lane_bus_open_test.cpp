// Opening a lane-bus message file: the gate with the lane bus folder as its
// root, over a real home, and the editor the desktop would use.
#include "qevkit/findings/laneopening/lane_bus_open.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/findings/opening/finding_file_gate.h"
#include "support/test_env.h"

using namespace qevkit;
using Plan = FindingOpenPlan;

namespace {

struct LaneBus : ::testing::Test {
    std::string home = testsupport::TestEnv::current().home;
    std::string bus = home + "/.tessary/lane-bus";
    std::string config = testsupport::TestEnv::current().root + "/mime";

    void SetUp() override {
        testsupport::writeFile(bus + "/repo-app/inbox/0001.md", "a message\n");
        testsupport::writeFile(home + "/notes/secret.md", "not the bus\n");
        testsupport::writeFile(config + "/mimeapps.list", "[Default Applications]\ntext/markdown=code.desktop\n");
    }
    EditorRegistry registry() const {
        return EditorRegistry({"", {config + "/mimeapps.list"}},
                              [](const std::string&) { return std::vector<std::string>{"text/markdown"}; });
    }
    std::string real(const std::string& path) const { return FindingFileGate::realPath(path).value(); }
};

}  // namespace

TEST_F(LaneBus, APathOutsideTheBusIsRefusedAndDoesNothing) {
    for (const std::string& outside :
         {home + "/notes/secret.md", bus + "/../../notes/secret.md", std::string("/etc/passwd")}) {
        const Plan plan = LaneBusOpen::current(outside, home, registry(), {FindingEditor::vscode});
        ASSERT_TRUE(std::holds_alternative<Plan::Refused>(plan.step)) << outside;
        EXPECT_FALSE(plan.opensSomething());
    }
    // A link inside the bus that leads out of it is refused too.
    std::filesystem::create_symlink(home + "/notes/secret.md", bus + "/repo-app/inbox/escape.md");
    const Plan linked = LaneBusOpen::current(bus + "/repo-app/inbox/escape.md", home, registry(), {});
    ASSERT_TRUE(std::holds_alternative<Plan::Refused>(linked.step));
    EXPECT_EQ(std::get<Plan::Refused>(linked.step).refusal, FindingFileGate::Refusal::link);
}

TEST_F(LaneBus, AMessageOpensInTheDesktopsEditorOrIsShownInTheFileManager) {
    const std::string message = bus + "/repo-app/inbox/0001.md";
    // No supported editor installed: shown in the file manager.
    EXPECT_EQ(LaneBusOpen::current(message, home, registry(), {}).step, (Plan{Plan::Reveal{real(message)}}).step);
    // The desktop opens Markdown with Visual Studio Code, and it is installed: that one, over the first.
    EXPECT_EQ(LaneBusOpen::current(message, home, registry(), {FindingEditor::cursor, FindingEditor::vscode}).step,
              (Plan{Plan::Launch{FindingEditor::vscode, {real(message)}}}).step);
    // The desktop's choice is not installed: the first installed editor.
    EXPECT_EQ(LaneBusOpen::current(message, home, registry(), {FindingEditor::cursor}).step,
              (Plan{Plan::Launch{FindingEditor::cursor, {real(message)}}}).step);
}
