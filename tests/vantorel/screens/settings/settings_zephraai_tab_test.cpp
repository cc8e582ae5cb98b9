// The AI-engine tab inside the settings window over a real hub: the engine
// form is there, a server added on an ephemeral loopback port is found by
// the live detection, and choosing its model writes the pick that the
// shared settings read back. Rendered in both appearances.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ivukit-ui/engineform/form/zephra_ai_engine_form.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "support/hub/hub_test_support.h"
#include "support/loopback_server.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/settings/settings_window.h"

namespace {

using qevkit::SettingsTab;

// Opens a settings window straight on the zephraai tab; state stays null until open() runs.
struct ZephraAITabHarness {
    hubtest::Hub hub;
    vantorel::AppState* state = nullptr;
    std::unique_ptr<vantorel::SettingsWindow> window;

    ivukitui::ZephraAIEngineForm* open() {
        // The hub's keychain is replaced with an in-memory one, so anything the form stores stays
        // in this process.
        state = &hub.make(
            [](vantorel::HubContext& context) { context.keychain = std::make_shared<qevkit::InMemoryKeychain>(); });
        vantorel::SettingsContext context{*state, {}, {}};
        window = std::make_unique<vantorel::SettingsWindow>(context, SettingsTab::zephraai);
        window->resize(1100, 900);
        window->show();
        // Returns null when the content holds no form of that name; every caller asserts it is
        // non-null.
        return window->content()->findChild<ivukitui::ZephraAIEngineForm*>("zephraai-engine-form");
    }
};

TEST(SettingsZephraAITab, AModelOfAnAddedServerBecomesTheReviewsPick) {
    // A loopback server whose /v1/models lists one model, qwen3-coder; it is started before the
    // window opens and is reached only through the port typed into the sheet.
    testsupport::LoopbackServer<httplib::Server> standIn;
    standIn.server.Get("/v1/models", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"object":"list","data":[{"id":"qwen3-coder","object":"model"}]})", "application/json");
    });
    standIn.start();

    ZephraAITabHarness h;
    auto* form = h.open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(h.window->findChild<QWidget*>("zephraai-card-connect"), nullptr);
    // Waits up to 30 seconds for the detecting indicator to go, so the added server is not raced
    // by the first detection pass.
    ASSERT_TRUE(hubtest::waitUntil([&] { return h.window->findChild<QWidget*>("zephraai-detecting") == nullptr; },
                                   std::chrono::seconds(30)));

    h.window->findChild<QPushButton*>("zephraai-add-server-reviews")->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return form->sheet() != nullptr; }));
    QDialog* sheet = form->sheet();
    auto* port = sheet->findChild<QLineEdit*>("zephraai-add-server-port");
    port->setText(QString::number(standIn.port()));
    // setText does not emit textEdited, which fires only for typing, so it is emitted by hand for
    // the sheet to take the port.
    emit port->textEdited(port->text());
    sheet->findChild<QPushButton*>("zephraai-add-server-add")->click();

    // The row's name is the reviews prefix followed by the model id the server returned.
    const std::string rowName = "zephraai-model-reviews-qwen3-coder";
    ASSERT_TRUE(hubtest::waitUntil([&] { return h.window->findChild<QPushButton*>(rowName.c_str()) != nullptr; },
                                   std::chrono::seconds(30)));
    h.window->findChild<QPushButton*>(rowName.c_str())->click();

    // Read fresh from the support folder, so the check sees what was written there rather than
    // in-memory state.
    const qevkit::SharedSettings shared =
        qevkit::SharedSettings::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder);
    // The pick must be a custom local app on the server's port over IPv4 loopback.
    EXPECT_EQ(shared.zephraai().reviews,
              qevkit::ZephraAIPickState::chosen(qevkit::ZephraAIPick::makeLocal(
                  qevkit::ZephraAILocalApp::custom, standIn.port(), qevkit::ZephraAILoopback::ipv4)));
    EXPECT_EQ(shared.load()->modelLastWork, "qwen3-coder");
}

class SettingsZephraAITabRender : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // Resets the forced appearance in TearDown, so it runs even when an assertion ends the test
    // early.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(SettingsZephraAITabRender, ShowsTheFormInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    ZephraAITabHarness h;
    ASSERT_NE(h.open(), nullptr);
    // The wait's result is not asserted; the render is taken either way.
    hubtest::waitUntil([&] { return h.window->findChild<QWidget*>("zephraai-detecting") == nullptr; },
                       std::chrono::seconds(30));
    testsupport::renderAtOwnSize(
        *h.window, std::string("settings_zephraai_tab_") + (GetParam() == qevkit::Appearance::dark ? "dark" : "light"));
}

// The name generator gives each instance a dark or light suffix.
INSTANTIATE_TEST_SUITE_P(Appearances, SettingsZephraAITabRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
