#include <gtest/gtest.h>
#include <unistd.h>

#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"
#include "support/ivu_console_parts.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_console_orb_panel.h"

namespace {

struct OrbFleetContext final : ivukit::IvuContextProviding {
    ivukit::HonestKind kind = ivukit::HonestKind::completeClean;
    ivukit::IvuFactSheet factSheet(const std::string&) override {
        ivukit::IvuFactSheet sheet;
        ivukit::IvuFactSheet::Project project;
        project.name = "app";
        project.watched = true;
        project.kind = kind;
        sheet.projects.push_back(project);
        return sheet;
    }
};

ivukit::IvuHotKeyService orbTestKeys(int& registered) {
    ivukit::IvuHotKeyService keys;
    keys.install = [](auto, bool, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 1;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.remove = [](ivukit::IvuHotKeyService::Ref) {};
    keys.registerKey = [&registered](ivukit::IvuChord, std::optional<ivukit::IvuHotKeyService::Ref>& ref) {
        ref = 1;
        ++registered;
        return ivukit::IvuHotKeyService::ok;
    };
    keys.unregister = [&registered](ivukit::IvuHotKeyService::Ref) { --registered; };
    return keys;
}

TEST(IvuConsoleOrb, MadeAtStartAndShownWithTheFleetKind) {
    testsupport::IvuOrbRuntimeFixture fixture;
    int registered = 0;
    auto context = std::make_shared<OrbFleetContext>();
    ivukit::IvuSwitchboard board(fixture.scheduler);
    vantorel::IvuConsole::Parts parts = testsupport::ivuConsolePartsOver(fixture, board);
    parts.context = context;
    parts.orbHotKeys = orbTestKeys(registered);
    vantorel::IvuConsole console(std::move(parts));
    EXPECT_EQ(console.orbPanel(), nullptr);
    console.start();
    for (int i = 0; i < 10; ++i) fixture.scheduler->runDue();
    ASSERT_NE(console.orbPanel(), nullptr);
    EXPECT_TRUE(console.state().hosting());
    EXPECT_EQ(console.orbPanel()->binding().state(), ivukit::HonestKind::completeClean);
    EXPECT_TRUE(console.orbPanel()->controller().isShowing());
    EXPECT_EQ(registered, 1);  // the orb chord, held while this process hosts

    // A later read reaches the orb on the twelfth tick.
    context->kind = ivukit::HonestKind::completeWithFindings;
    for (int tick = 0; tick < 12; ++tick) fixture.scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(console.orbPanel()->binding().state(), ivukit::HonestKind::completeWithFindings);
}

}  // namespace
