// The pipeline, model and heartbeat panes over a real hub, and Save over
// real temporary repositories.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "support/hub/hub_test_support.h"
#include "vantorel/screens/reviewpanes/heartbeat_pane.h"
#include "vantorel/screens/reviewpanes/model_pane.h"
#include "vantorel/screens/reviewpanes/pane_render.h"
#include "vantorel/screens/reviewpanes/pipeline_pane.h"
#include "vantorel/screens/reviewpanes/review_panes.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/state/configuration/configuration_state.h"

using namespace vantorel;
namespace fs = std::filesystem;

namespace {

QString paneText(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
}

// Makes a plain directory under the test root and returns its path. It is never made a git
// repository.
std::string repo(const std::string& name) {
    const std::string root = testsupport::TestEnv::current().root + "/repos/" + name;
    fs::create_directories(root);
    return root;
}

// configure edits the configuration before hub.make builds the state, so panes open over those
// values. adjust changes the hub context first, for example the environment lookup.
struct PanesRig {
    hubtest::Hub hub;
    AppState* state = nullptr;
    std::unique_ptr<ReviewPanes> panes;

    explicit PanesRig(const std::function<void(qevkit::QevConfig&)>& configure = {},
                      const std::function<void(HubContext&)>& adjust = {}) {
        if (configure) hub.configure(configure);
        state = &hub.make(adjust);
        panes = std::make_unique<ReviewPanes>(*state, ReviewPanesHooks{});
    }
    // Reads the configuration the hub holds now, so edits made through the panes show at once.
    const qevkit::QevConfig& config() const { return state->configuration().qevConfig(); }
    // False when the save button is missing or disabled, or when saveFinished never arrives. The
    // lambda holds a reference to the local `finished`, so the connection is removed before
    // returning.
    bool saveAndWait(QWidget* pane) {
        bool finished = false;
        // Disconnected before `finished` goes out of scope.
        const auto told =
            QObject::connect(&panes->session(), &ReviewSettingsSession::saveFinished, [&finished] { finished = true; });
        const bool clicked = panetest::click<QAbstractButton>(pane, "qev-save-config");
        const bool done = clicked && hubtest::waitUntil([&] { return finished; });
        QObject::disconnect(told);
        return done;
    }
};

}  // namespace

TEST(ConsoleSave, ThreeReposOneLinkedWritesTwoAndNamesTheLinkAndStillStoresTheConfiguration) {
    const std::string a = repo("alpha"), b = repo("beta"), linked = repo("linked");
    fs::create_directories(testsupport::TestEnv::current().root + "/elsewhere");
    // The linked repo's .qev is a directory symlink to a folder outside it. The save must refuse
    // to write through it and leave that folder empty.
    fs::create_directory_symlink(testsupport::TestEnv::current().root + "/elsewhere", linked + "/.qev");
    PanesRig console([&](qevkit::QevConfig& c) { c.watchRoots = {a, linked, b}; });
    std::unique_ptr<QWidget> pane(console.panes->makeHeartbeatPane(nullptr));

    // An edit not yet stored: the save stores it even though one repository was refused.
    auto edited = console.config();
    edited.notifyMinSeverity = "HIGH";
    console.state->configuration().setQevConfig(edited);
    ASSERT_TRUE(console.saveAndWait(pane.get()));

    EXPECT_TRUE(fs::is_regular_file(a + "/.qev/config.json"));
    EXPECT_TRUE(fs::is_regular_file(b + "/.qev/config.json"));
    EXPECT_TRUE(fs::is_empty(testsupport::TestEnv::current().root + "/elsewhere"));
    const QString error = paneText(pane.get(), "qev-save-error");
    // The message opens with the count of repos written (2) and names the refused one. The success
    // note stays hidden.
    EXPECT_TRUE(error.startsWith("Saved to 2 repo(s).")) << error.toStdString();
    EXPECT_TRUE(error.contains("linked: Vantorel won't write into")) << error.toStdString();
    EXPECT_FALSE(pane->findChild<QLabel*>("qev-save-note")->isVisibleTo(pane.get()));
    // Reading back through the config service proves the edited severity reached storage.
    EXPECT_EQ(console.hub.configService->loadConfig().notifyMinSeverity, "HIGH");

    // Fixed by hand, the next save succeeds and says so instead.
    fs::remove(linked + "/.qev");
    ASSERT_TRUE(console.saveAndWait(pane.get()));
    EXPECT_EQ(paneText(pane.get(), "qev-save-note"), "Review settings saved to 3 repo(s). Nothing else changed.");
    EXPECT_FALSE(pane->findChild<QLabel*>("qev-save-error")->isVisibleTo(pane.get()));
}

TEST(ConsoleSave, TheWindowKeepsTurningWhileTwoHundredRepositoriesAreSaved) {
    std::vector<std::string> roots;
    // Two hundred directories, to make the save long enough to watch the event loop.
    for (int i = 0; i < 200; ++i) roots.push_back(repo("r" + std::to_string(i)));
    PanesRig console([&](qevkit::QevConfig& c) { c.watchRoots = roots; });
    std::unique_ptr<QWidget> pane(console.panes->makeModelPane(nullptr));

    int ticksWhileSaving = 0;
    // A 1 ms timer counts ticks that fire while saving() is true. At least three such ticks show
    // the save does not block the event loop.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (console.panes->session().saving()) ++ticksWhileSaving;
    });
    ticker.start(1);
    ASSERT_TRUE(console.saveAndWait(pane.get()));
    EXPECT_GE(ticksWhileSaving, 3);
    for (const auto& root : roots) ASSERT_TRUE(fs::is_regular_file(root + "/.qev/config.json")) << root;
    EXPECT_EQ(paneText(pane.get(), "qev-save-note"), "Review settings saved to 200 repo(s). Nothing else changed.");
    // A second press while one runs is refused, not queued.
    EXPECT_TRUE(console.panes->session().save(qevkit::ReviewSettingsPane::llm));
    EXPECT_FALSE(console.panes->session().save(qevkit::ReviewSettingsPane::llm));
    hubtest::waitUntil([&] { return !console.panes->session().saving(); });
}

TEST(PipelinePane, EveryControlEditsTheHubsConfigurationAndATypedRootKeepsItsField) {
    PanesRig console([](qevkit::QevConfig& c) { c.watchRoots = {"/w/a", "/w/b", "/w/c"}; });
    std::unique_ptr<QWidget> scroll(console.panes->makePipelinePane(nullptr));
    scroll->show();
    // The enabled state is latched when the pane is shown.
    EXPECT_EQ(console.panes->session().pipelineEnabledAtOpen(), std::optional<bool>(true));

    scroll->findChild<QCheckBox*>("qev-pipeline-enabled")->click();
    EXPECT_FALSE(console.config().enabled);
    scroll->findChild<QCheckBox*>("qev-scope-last-commit")->click();
    EXPECT_FALSE(console.config().scopeLastCommit);
    EXPECT_TRUE(console.config().scopeLastWave);
    auto* stops = scroll->findChild<QSpinBox*>("qev-every-n-stops");
    // The stored value ends at 20, not 99; -5 below ends at 0.
    stops->setValue(99);
    EXPECT_EQ(console.config().everyNStops, 20);
    scroll->findChild<QSpinBox*>("qev-min-minutes")->setValue(-5);
    EXPECT_EQ(console.config().minMinutesBetweenCommits, 0);
    // Flipping the switch back leaves the latch where the pane found it.
    scroll->findChild<QCheckBox*>("qev-pipeline-enabled")->click();
    EXPECT_EQ(console.panes->session().pipelineEnabledAtOpen(), std::optional<bool>(true));

    auto* field = scroll->findChild<QLineEdit*>("qev-pipeline-root-1");
    ASSERT_TRUE(field);
    // Each keystroke updates watchRoots[1]. The pane keeps the same QLineEdit instead of
    // rebuilding it, so the field being typed into stays in place.
    field->setFocus();
    QTest::keyClicks(field, "x");
    EXPECT_EQ(console.config().watchRoots[1], "/w/bx");
    EXPECT_EQ(scroll->findChild<QLineEdit*>("qev-pipeline-root-1"), field);  // the same field, still edited
    EXPECT_EQ(field->text(), "/w/bx");

    // Removing the first root shifts the rest down: "/w/bx" becomes root-0 and root-2 disappears.
    // None of the /w paths has .qev, so the count shows 0.
    EXPECT_TRUE(panetest::click<QAbstractButton>(scroll.get(), "qev-pipeline-remove-root-0"));
    EXPECT_EQ(console.config().watchRoots, (std::vector<std::string>{"/w/bx", "/w/c"}));
    EXPECT_EQ(scroll->findChild<QLineEdit*>("qev-pipeline-root-0")->text(), "/w/bx");
    EXPECT_FALSE(scroll->findChild<QLineEdit*>("qev-pipeline-root-2"));
    EXPECT_EQ(paneText(scroll.get(), "qev-root-count"), "2 root(s) · 0 with .qev");
}

TEST(ModelPane, AKeyCountsOnlyFromTheKeyFilesAndAForeignProviderStaysStored) {
    PanesRig console([](qevkit::QevConfig& c) { c.providerDefault = "someone-else"; },
                     [](HubContext& c) {
                         // The key exists only in the process environment. The status still
                         // reports none found, because only the key files count.
                         c.environment = [](const std::string& name) -> std::optional<std::string> {
                             if (name == "OPENROUTER_API_KEY") return "sk-in-the-process-only";
                             return std::nullopt;
                         };
                     });
    std::unique_ptr<QWidget> pane(console.panes->makeModelPane(nullptr));
    auto* status = pane->findChild<QWidget*>("qev-operator-key-status");
    EXPECT_EQ(paneText(status, "text"),
              "No OPENROUTER / OPENAI_COMPATIBLE key found — put key in ~/.local/share/Vantorel/qev.env");
    // "someone-else" matches no item, so the combo shows no selection (-1) and the stored provider
    // is left untouched.
    auto* provider = pane->findChild<QComboBox*>("qev-provider");
    EXPECT_EQ(provider->currentIndex(), -1);
    EXPECT_EQ(console.config().providerDefault, "someone-else");

    // Written into the support folder. Setting the configuration below causes a redraw, which
    // reads the key files again.
    testsupport::writeFile(console.state->context().paths.supportFolder + "/qev.env",
                           "export OPENAI_COMPATIBLE_API_KEY='k-1'\n");
    auto edited = console.config();
    edited.modelLastWave = "m/wave";
    console.state->configuration().setQevConfig(edited);  // any redraw reads the key files again
    EXPECT_EQ(paneText(status, "text"), "Operator key resolved (qev.env / .env) — Desktop Run can call OpenRouter");
    EXPECT_EQ(pane->findChild<QLineEdit*>("qev-model-last-wave")->text(), "m/wave");
    // No label may show the key's value.
    for (auto* label : pane->findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("k-1"));

    // setCurrentIndex alone does not emit activated, so the test emits it; index 2 stores
    // "ollama".
    provider->setCurrentIndex(2);
    emit provider->activated(2);
    EXPECT_EQ(console.config().providerDefault, "ollama");
}

TEST(HeartbeatPane, SettingsStatusDoctorAndRootRows) {
    int refreshes = 0;
    std::vector<std::string> runs;
    HeartbeatPaneActions actions;
    qevkit::QevConfig config;
    // Receives the whole edited configuration by value, not just the changed field.
    actions.edit = [&](qevkit::QevConfig c) { config = std::move(c); };
    actions.refreshDoctor = [&] { ++refreshes; };
    actions.runRootLastWork = [&](const std::string& root) { runs.push_back(root); };
    hubtest::Hub hub;
    auto& state = hub.make();
    ReviewPanes panes(state, {});
    // Built directly over the panes' session with hand-made actions, so each action is counted
    // here and not in the hub.
    HeartbeatPane pane(panes.session(), actions);

    // An unset notifyIncludeClean shows the box checked. Clicking then stores an explicit false,
    // and a second click stores true.
    config.notifyIncludeClean.reset();
    config.heartbeatSeconds = 300;
    HeartbeatPaneValues values;
    values.config = config;
    qevkit::QevRootHealth ok, missing;
    ok.root = "/w/app";
    ok.rootExists = ok.qevDirPresent = true;
    ok.findingsCount = 1;
    missing.root = "/w/gone";
    // `missing` keeps rootExists false, so only /w/app gets a run button. An empty runStatus shows
    // no status label.
    values.rootHealth = {ok, missing};
    values.runStatus = "";
    pane.setValues(values);

    EXPECT_EQ(paneText(&pane, "qev-heartbeat-label"), "Heartbeat 300 s");
    auto* clean = pane.findChild<QCheckBox*>("qev-notify-include-clean");
    EXPECT_TRUE(clean->isChecked());
    clean->click();
    EXPECT_EQ(config.notifyIncludeClean, std::optional<bool>(false));
    clean->click();
    EXPECT_EQ(config.notifyIncludeClean, std::optional<bool>(true));
    pane.findChild<QAbstractButton*>("qev-min-severity-HIGH")->click();
    EXPECT_EQ(config.notifyMinSeverity, "HIGH");

    // No doctor reading yet: the unchecked form, refresh offered.
    EXPECT_TRUE(pane.findChild<QWidget*>("qev-surface-doctor-unchecked"));
    EXPECT_FALSE(pane.findChild<QWidget*>("qev-install-grok-rule"));
    EXPECT_TRUE(pane.findChild<QWidget*>("qev-run-root-app"));
    EXPECT_FALSE(pane.findChild<QWidget*>("qev-run-root-gone"));
    EXPECT_FALSE(pane.findChild<QWidget*>("qev-run-status"));
    EXPECT_TRUE(panetest::click<QAbstractButton>(&pane, "qev-run-root-app"));
    EXPECT_EQ(runs, std::vector<std::string>{"/w/app"});

    qevkit::SurfaceDoctorReading doctor;
    doctor.tone = "beacon";
    doctor.summaryLine = "review tool ok · 1/2 roots runnable";
    doctor.grokRulePresent = true;
    values.doctor = doctor;
    // With the rule reported present and a run in flight, the install-rule button exists but is
    // disabled.
    values.runInFlight = true;
    values.runStatus = "last-work: 1 root running";
    values.rootHealth = {};
    pane.setValues(values);
    EXPECT_EQ(paneText(&pane, "qev-surface-doctor-summary"), "review tool ok · 1/2 roots runnable");
    EXPECT_FALSE(pane.findChild<QAbstractButton*>("qev-install-grok-rule")->isEnabled());
    // Both refresh buttons call refreshDoctor, once each.
    EXPECT_TRUE(panetest::click<QAbstractButton>(&pane, "qev-refresh-doctor"));
    EXPECT_TRUE(panetest::click<QAbstractButton>(&pane, "qev-doctor-refresh"));
    EXPECT_EQ(refreshes, 2);
    // An empty rootHealth replaces the root rows with a placeholder.
    EXPECT_TRUE(pane.findChild<QWidget*>("qev-no-watch-roots-configured"));
    EXPECT_EQ(paneText(&pane, "qev-run-status"), "last-work: 1 root running");
}

TEST(ReviewPanes, EachSettingsPaneRendersInBothAppearances) {
    const std::string a = repo("app");
    // A .qev only in `app`, plus a path that does not exist, so the rendered panes show both a
    // healthy root and a missing one after refreshQev.
    fs::create_directories(a + "/.qev");
    PanesRig console([&](qevkit::QevConfig& c) { c.watchRoots = {a, "/w/missing"}; });
    bool refreshed = false;
    console.state->refreshQev([&] { refreshed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return refreshed; }));
    auto& panes = *console.panes;
    // Each make call returns a wrapper; the factory takes the named pane inside it so only the
    // pane is drawn.
    panetest::renderBoth([&] { return panes.makePipelinePane(nullptr)->findChild<QWidget*>("qev-pipeline-pane"); },
                         "reviewpanes_pipeline", 620);
    panetest::renderBoth([&] { return panes.makeModelPane(nullptr)->findChild<QWidget*>("qev-model-pane"); },
                         "reviewpanes_models", 620);
    panetest::renderBoth([&] { return panes.makeHeartbeatPane(nullptr)->findChild<QWidget*>("qev-heartbeat-pane"); },
                         "reviewpanes_heartbeat", 620);
    panetest::renderBoth([&] { return panes.makeWatchRootsStrip(nullptr); }, "reviewpanes_watch_roots_live", 680);
}
