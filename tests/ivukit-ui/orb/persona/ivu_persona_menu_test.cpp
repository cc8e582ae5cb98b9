/*
 * Tests the persona menu against a runtime fixture. The first test expects one action per persona
 * from the panel copy, in the same order, with exactly one checked. That check starts on the
 * host's default and moves to whichever action is triggered, which also writes the persona id into
 * the runtime settings and updates the accessible name. The second test renders the menu in light
 * and dark appearances and expects no clipped widgets and the default persona's name on screen.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_orb_runtime.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

// Adds nothing of its own: it uses the appearance setup of the shared orb test base for every test
// below.
class IvuPersonaMenuTest : public testsupport::IvuOrbAppearanceTest {};

TEST_F(IvuPersonaMenuTest, OneCheckedItemPerPersonaAndChoosingOneAppliesIt) {
    // Declared before the menu, so it is destroyed after it; the menu is given the fixture's
    // runtime by reference.
    testsupport::IvuOrbRuntimeFixture fixture;
    IvuPersonaMenu menu(qevkit::HonestState::Kind::completeClean, *fixture.runtime);
    const auto& personas = ivukit::IvuPanelCopy::personas();
    const auto items = menu.menu()->actions();
    // ASSERT rather than EXPECT, because the loop below indexes the actions by persona index and
    // would run past the end on a size mismatch.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(personas.size()));
    for (std::size_t i = 0; i < personas.size(); ++i)
        EXPECT_EQ(items[static_cast<qsizetype>(i)]->text().toStdString(), ivukit::IvuPanelCopy::name(personas[i]));
    // Gathers the ids of all checked actions, not just the first, so both "none checked" and "two
    // checked" fail the equality below.
    const auto checked = [&] {
        std::vector<std::string> ids;
        for (QAction* item : menu.menu()->actions())
            if (item->isChecked()) ids.push_back(item->data().toString().toStdString());
        return ids;
    };
    // No persona chosen yet: the host's default, "Chief of Staff".
    EXPECT_EQ(checked(), std::vector<std::string>{"ivu"});
    EXPECT_EQ(menu.findChild<QToolButton*>("ivu-persona-menu-button")->text().toStdString(), "Chief of Staff");
    // Needs at least two personas, so that the last one can be a real change of choice and not
    // only the default applied again.
    ASSERT_GT(personas.size(), 1U);
    const std::string other = personas.back().id;
    items.back()->trigger();
    // The chosen id is stored as an engaged optional; before any choice the default is shown even
    // though nothing has been written.
    EXPECT_EQ(fixture.runtime->settings().personaId, std::optional<std::string>(other));
    EXPECT_EQ(checked(), std::vector<std::string>{other});
    // The expected name is built from the localized template with the chosen persona's display
    // name substituted for "name".
    EXPECT_EQ(menu.accessibleName().toStdString(),
              qevkit::L10n::shared().t("qev.ivu.panel.personalityA11y",
                                       {{"name", ivukit::IvuPanelCopy::name(personas.back())}}));
    items.back()->trigger();  // the persona in use applies again and stays
    EXPECT_EQ(checked(), std::vector<std::string>{other});
}

// The forced appearance stays set between iterations, so each pass builds a fresh fixture and menu
// after forcing it.
TEST_F(IvuPersonaMenuTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        testsupport::IvuOrbRuntimeFixture fixture;
        IvuPersonaMenu menu(qevkit::HonestState::Kind::partiallyReviewed, *fixture.runtime);
        const std::string suffix = appearance == qevkit::Appearance::light ? "light" : "dark";
        // Only a non-empty result from the render helper is required here.
        EXPECT_FALSE(testsupport::renderToPng(menu, "ivu-persona-menu-" + suffix).empty());
        // Each string the helper returns describes one clipped widget and becomes its own failure.
        for (const std::string& cut : testsupport::cutWidgets(menu)) ADD_FAILURE() << cut;
        EXPECT_TRUE(testsupport::showsText(menu, "Chief of Staff"));
    }
}

}  // namespace
}  // namespace ivukitui
