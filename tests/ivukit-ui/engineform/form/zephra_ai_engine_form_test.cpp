// The engine form drawn offscreen over a real shared settings file and a
// services value with recorded answers: controls worked by name, the sheets,
// and renders of both families, the accounts card and the sheets in both
// appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ivukit-ui/engineform/form/zephra_ai_connect_card.h"
#include "ivukit-ui/engineform/form/zephra_ai_engine_form.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/engineform_recording_services.h"
#include "support/test_env.h"
#include "support/widget_render.h"

namespace {

using ivukit::ZephraAIFormSlot;
using ivukitui::ZephraAIEngineForm;
using qevkit::ZephraAILocalApp;
using qevkit::ZephraAILocalServer;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIProvider;

// Four rounds of event processing, each with an explicit DeferredDelete delivery, so widgets
// scheduled with deleteLater are gone before a test looks controls up by name, and events posted
// while handling one round are still handled in the next.
void formWidgetSettle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Records a non-fatal failure naming the missing object and returns what findChild found, null
// included.
template <class T>
T* formWidget(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Members are built in declaration order and destroyed in reverse, so path exists before shared is
// built from it, and window, with the form it owns through Qt parenting, goes before recorder and
// shared.
struct FormWidgetHarness {
    std::string path = testsupport::TestEnv::current().root + "/shared-settings.json";
    qevkit::SharedSettings shared{path};
    testsupport::RecordingFormServices recorder;
    std::unique_ptr<QWidget> window;
    ZephraAIEngineForm* form = nullptr;

    // Seeds the recorded answers before any form exists: two local servers, the first running a
    // model held in memory plus one marked remote, the second with no state given; two projects;
    // sign-in readiness for two providers; and three connection states. The tests look up controls
    // named after these entries.
    FormWidgetHarness() {
        recorder.servers = {
            ZephraAILocalServer{.app = ZephraAILocalApp::ollama,
                                .port = 11434,
                                .state =
                                    ZephraAILocalServer::Running{
                                        {{.name = "gemma4:latest",
                                          .memory = {qevkit::ZephraAIMemory::InMemory{5'100'000'000, 3'300'000'000}},
                                          .locality = qevkit::ZephraAILocality::checkedLocal},
                                         {.name = "gpt-oss:cloud", .locality = qevkit::ZephraAILocality::remote}}}},
            ZephraAILocalServer{.app = ZephraAILocalApp::lmstudio, .port = 1234}};
        // The second field is the project path: the consent test expects "/w/beta", not "beta", to
        // be stored.
        recorder.projects = {{"alpha", "/w/alpha", "clean"}, {"beta", "/w/beta", std::nullopt}};
        recorder.readiness[ZephraAIProvider::openrouter] = ivukit::ZephraAISignInReadiness::ready;
        recorder.readiness[ZephraAIProvider::huggingface] = ivukit::ZephraAISignInReadiness::notRegistered;
        recorder.connections[ZephraAIProvider::openai] =
            qevkit::ZephraAIConnection::connected(qevkit::ZephraAIConnection::Via::key, std::nullopt);
        recorder.connections[ZephraAIProvider::google] = qevkit::ZephraAIConnection::unreadable("keyring-locked");
        recorder.connections[ZephraAIProvider::groq] =
            qevkit::ZephraAIConnection::expired(qevkit::ZephraAIDate{std::chrono::seconds{1'790'000'000}});
    }

    // Tests that write the file or store picks do so before calling this. The form is resized as
    // well as the window because a child of a parent with no layout keeps its own size; 2300 tall
    // gives room for the rows the tests look up.
    void open() {
        window = std::make_unique<QWidget>();
        window->resize(760, 2300);
        form = new ZephraAIEngineForm(ivukit::IvuFormPalette::standard(), shared, recorder.make(), "vantorel-test",
                                      window.get());
        form->resize(760, 2300);
        window->show();
        formWidgetSettle();
    }
};

// Choosing the second family entry must store an openrouter pick with that default model and bring
// up the provider, consent and until-saved rows.
TEST(ZephraAIEngineFormWidgetTest, AFamilyPickerWritesThePickAndShowsTheProviderRows) {
    FormWidgetHarness h;
    h.open();
    EXPECT_EQ(h.window->findChild<QWidget*>("zephraai-detecting"), nullptr);
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-app-ollama-11434"), nullptr);
    auto* remote = formWidget<QPushButton>(*h.window, "zephraai-model-ivu-gpt-oss:cloud");
    EXPECT_FALSE(remote->isEnabled());
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-reviews-not-chosen"), nullptr);

    auto* family = formWidget<QComboBox>(*h.window, "zephraai-family-ivu");
    family->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the test
    // emits it to reach the form's handler.
    emit family->activated(1);
    formWidgetSettle();
    EXPECT_EQ(h.shared.zephraai().ivu.pick,
              ZephraAIPick::makeProvider(ZephraAIProvider::openrouter, "deepseek/deepseek-v4-flash"));
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-provider-ivu"), nullptr);
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-consent-ivu"), nullptr);
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-ivu-until-saved"), nullptr);

    auto* model = formWidget<QLineEdit>(*h.window, "zephraai-model-ivu");
    model->setText("http://x");
    // textEdited likewise fires only for typing, not for setText; a URL given as the model name
    // must show the invalid label.
    emit model->textEdited(model->text());
    EXPECT_TRUE(formWidget<QWidget>(*h.window, "zephraai-model-invalid-ivu")->isVisibleTo(h.window.get()));
}

// A settings file holding "[1" does not parse; the family pickers and the add-server button must
// turn off while refresh stays usable.
TEST(ZephraAIEngineFormWidgetTest, AnUnreadableFileDisablesTheFamilyPickers) {
    FormWidgetHarness h;
    testsupport::writeFile(h.path, "[1");
    h.open();
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-unreadable"), nullptr);
    EXPECT_FALSE(formWidget<QComboBox>(*h.window, "zephraai-family-reviews")->isEnabled());
    EXPECT_FALSE(formWidget<QPushButton>(*h.window, "zephraai-add-server-ivu")->isEnabled());
    EXPECT_TRUE(formWidget<QPushButton>(*h.window, "zephraai-refresh-ivu")->isEnabled());
}

TEST(ZephraAIEngineFormWidgetTest, TheAddServerSheetIsWindowModalAndRefusesOtherHosts) {
    FormWidgetHarness h;
    h.open();
    formWidget<QPushButton>(*h.window, "zephraai-add-server-reviews")->click();
    formWidgetSettle();
    QDialog* sheet = h.form->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 480);
    auto* host = formWidget<QLineEdit>(*sheet, "zephraai-add-server-address");
    host->setText("10.0.0.2");
    emit host->textEdited(host->text());
    formWidget<QPushButton>(*sheet, "zephraai-add-server-add")->click();
    formWidgetSettle();
    // Fetched again after the refused add, so the test holds whatever sheet and field the form
    // shows now.
    sheet = h.form->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>("zephraai-add-server-error"), nullptr);
    host = formWidget<QLineEdit>(*sheet, "zephraai-add-server-address");
    host->setText("::1");
    emit host->textEdited(host->text());
    auto* port = formWidget<QLineEdit>(*sheet, "zephraai-add-server-port");
    port->setText("8081");
    emit port->textEdited(port->text());
    formWidget<QPushButton>(*sheet, "zephraai-add-server-add")->click();
    formWidgetSettle();
    EXPECT_EQ(h.form->sheet(), nullptr);
    EXPECT_EQ(h.recorder.detectCalls.back(),
              (std::vector<ivukit::ZephraAIExtraServer>{{ZephraAILocalApp::custom, 8081, ZephraAILoopback::ipv6}}));
}

// With a groq pick stored, clicking the beta switch opens a sheet instead of changing consent;
// only Allow stores beta's path and checks the switch.
TEST(ZephraAIEngineFormWidgetTest, TheConsentSheetAllowsAProject) {
    FormWidgetHarness h;
    ASSERT_TRUE(h.shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"), "fixture"));
    h.open();
    auto* toggle = formWidget<QCheckBox>(*h.window, "zephraai-consent-ivu-beta");
    toggle->click();
    formWidgetSettle();
    // The switch shows what is stored while the sheet asks.
    EXPECT_FALSE(formWidget<QCheckBox>(*h.window, "zephraai-consent-ivu-beta")->isChecked());
    QDialog* sheet = h.form->sheet();
    ASSERT_NE(sheet, nullptr);
    formWidget<QPushButton>(*sheet, "zephraai-consent-sheet-allow")->click();
    formWidgetSettle();
    EXPECT_EQ(h.shared.zephraai().ivu.pick->provider()->consent->projects, std::vector<std::string>{"/w/beta"});
    EXPECT_TRUE(formWidget<QCheckBox>(*h.window, "zephraai-consent-ivu-beta")->isChecked());
}

// While the openrouter browser sign-in waits, a cancel button appears and the openai disconnect is
// disabled; cancelling re-enables the browser button and leaves a note.
TEST(ZephraAIEngineFormWidgetTest, AWaitingSignInOffersCancel) {
    FormWidgetHarness h;
    h.open();
    formWidget<QPushButton>(*h.window, "zephraai-connect-browser-openrouter")->click();
    formWidgetSettle();
    auto* cancel = formWidget<QPushButton>(*h.window, "zephraai-connect-cancel-openrouter");
    EXPECT_EQ(cancel->text(), "Cancel sign-in");
    EXPECT_FALSE(formWidget<QPushButton>(*h.window, "zephraai-connect-disconnect-openai")->isEnabled());
    cancel->click();
    formWidgetSettle();
    EXPECT_TRUE(formWidget<QPushButton>(*h.window, "zephraai-connect-browser-openrouter")->isEnabled());
    EXPECT_NE(h.window->findChild<QWidget*>("zephraai-connect-note-openrouter"), nullptr);
}

// TearDown clears the forced appearance so later tests do not inherit it; look() gives the
// file-name suffix.
class ZephraAIEngineFormRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
    std::string look() const { return GetParam() == qevkit::Appearance::dark ? "dark" : "light"; }
};

// Each harness lives in its own scope, so the first form is destroyed before the second is built
// over the same settings path.
TEST_P(ZephraAIEngineFormRenderTest, RendersBothFamiliesAndTheSheets) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    {
        FormWidgetHarness h;
        h.open();
        testsupport::renderAtOwnSize(*h.window, "zephraai_engine_form_local_" + look());
        formWidget<QPushButton>(*h.window, "zephraai-add-server-reviews")->click();
        formWidgetSettle();
        ASSERT_NE(h.form->sheet(), nullptr);
        testsupport::renderToPng(*h.form->sheet(), "zephraai_engine_form_add_server_" + look());
    }
    {
        FormWidgetHarness h;
        ASSERT_TRUE(h.shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"), "fixture"));
        ASSERT_TRUE(h.shared.setZephraAIReviews(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter),
                                                "deepseek/deepseek-v4-pro", "fixture"));
        h.open();
        formWidget<QPushButton>(*h.window, "zephraai-connect-paste-openrouter")->click();
        formWidgetSettle();
        testsupport::renderAtOwnSize(*h.window, "zephraai_engine_form_provider_" + look());
        formWidget<QCheckBox>(*h.window, "zephraai-consent-ivu-alpha")->click();
        formWidgetSettle();
        ASSERT_NE(h.form->sheet(), nullptr);
        testsupport::renderToPng(*h.form->sheet(), "zephraai_engine_form_consent_" + look());
    }
}

// Names each instance light or dark, matching the suffix look() adds to the file names.
INSTANTIATE_TEST_SUITE_P(Appearances, ZephraAIEngineFormRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
