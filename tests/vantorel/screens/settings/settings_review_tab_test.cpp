// The review tab over a real hub and real folders: the watch roots column
// with the injected folder chooser and the shared watch list, "Save to each
// repo" through the review console's save path, the engine switch, a tier
// choice written into the repositories and the domain switches.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "vantorel/screens/settings/settings_key_vault.h"
#include "vantorel/screens/settings/settings_window.h"
#include "vantorel/services/reviews/review_refresh_service.h"
#include "vantorel/services/reviews/watch_root_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

namespace fs = std::filesystem;
using Roots = std::vector<std::string>;

// The shared watch list as it lies in the test environment's support folder, resolved against the
// test home.
qevkit::SharedWatchList settingsReviewSharedList() {
    const auto& env = testsupport::TestEnv::current();
    return qevkit::SharedWatchList::inSupportFolder(env.paths.supportFolder, env.home);
}

class SettingsReviewTab : public ::testing::Test {
protected:
    // Takes any tab request left pending in the shared singleton, so a request from an earlier
    // test cannot choose this window's tab.
    void SetUp() override { vantorel::SettingsTabRequest::shared().takePending(); }
    // The window on its review tab; the folder chooser answers `chosen`.
    std::unique_ptr<vantorel::SettingsWindow> open(vantorel::AppState& state) {
        // The chooser records the folder it was asked to start in and answers `chosen`; an empty
        // `chosen` acts as a cancelled chooser.
        vantorel::SettingsContext context{state, {}, {}};
        context.platform.chooseFolder = [this](QWidget*, const QString&, const QString& start) {
            chooserStart = start.toStdString();
            return chosen;
        };
        // Copying does nothing, so no test touches the system clipboard.
        context.platform.copyText = [](const QString&) {};
        auto window = std::make_unique<vantorel::SettingsWindow>(context);
        window->show();
        return window;
    }
    template <class T>
    T* named(QWidget& in, const std::string& name) {
        T* found = nullptr;
        hubtest::waitUntil([&] { return (found = in.findChild<T*>(QString::fromStdString(name))) != nullptr; });
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Chooses item `index` of a scope's tier picker as the user would; the
    // engine card's status line once the write has finished.
    std::string chooseTier(QWidget& window, const std::string& scopeKey, int index) {
        // On timeout `named` returns null, and the helper then returns an empty string instead of
        // clicking.
        auto* picker = named<QComboBox>(window, "settings-review-depth-" + scopeKey);
        if (!picker) return {};
        EXPECT_TRUE(picker->isEnabled());
        picker->setCurrentIndex(index);
        // `setCurrentIndex` alone does not emit `activated`, which Qt keeps for user choices, so
        // the signal is emitted by hand to run the picker's handler.
        emit picker->activated(index);
        qevkitui::KitText* note = nullptr;
        hubtest::waitUntil([&] {
            note = window.findChild<qevkitui::KitText*>("settings-review-engine-note");
            // The status line gains " · " separators only once the write's outcome is known, so
            // this waits for the finished line, not the one shown beforehand.
            return note && note->text().contains(" \u00b7 ");
        });
        return note ? note->text().toStdString() : std::string();
    }
    // The folder the chooser will answer with, and the start folder it was last asked for.
    std::optional<std::string> chosen;
    std::string chooserStart;
    hubtest::Hub hub;
};

TEST_F(SettingsReviewTab, AFolderFromTheChooserIsWatchedWrittenToTheSharedListAndRefreshedOnce) {
    const std::string atlas = hubtest::makeRoot("atlas");
    auto& state = hub.make();
    // Publishing is started before the click, so the new root also reaches the shared watch list.
    state.startPublishingSharedWatchList();
    auto window = open(state);
    named<QWidget>(*window, "settings-no-repos");
    chosen = atlas;
    named<QAbstractButton>(*window, "settings-add-root-folder")->click();
    // The chooser opens at the user's home.
    EXPECT_EQ(chooserStart, hub.home());
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (Roots{atlas}));
    EXPECT_EQ(settingsReviewSharedList().load(), (Roots{atlas}));
    // The new root starts exactly one refresh; the cancelled chooser below must leave the count at
    // 1.
    EXPECT_EQ(state.reviewRefresh().refreshesStarted(), 1u);
    EXPECT_TRUE(hubtest::waitUntil([&] { return window->findChild<QWidget*>("settings-qev-open-atlas") != nullptr; }));
    auto* note = named<qevkitui::KitText>(*window, "settings-add-root-note");
    EXPECT_TRUE(note->text().startsWith("Watching atlas")) << note->text().toStdString();
    EXPECT_EQ(window->findChild<QWidget*>("settings-no-repos"), nullptr);

    // "Open" focuses the findings on the repository; "Open all findings" on every one.
    named<QAbstractButton>(*window, "settings-qev-open-atlas")->click();
    EXPECT_EQ(state.navigation().sidebarSelection(), vantorel::SidebarItem::findings);
    EXPECT_EQ(state.reviews().qevFocusProjectRoot(), atlas);
    named<QAbstractButton>(*window, "settings-qev-open-all")->click();
    EXPECT_EQ(state.reviews().qevFocusProjectRoot(), std::nullopt);

    // A cancelled chooser changes nothing.
    chosen.reset();
    named<QAbstractButton>(*window, "settings-add-root-folder")->click();
    EXPECT_EQ(state.reviewRefresh().refreshesStarted(), 1u);
}

// A root found only in the shared list is merged in after this program's own roots, and a row
// appears for it once publishing starts.
TEST_F(SettingsReviewTab, ARootAnotherProgramAddedShowsAsARow) {
    const std::string mine = hubtest::makeRoot("mine");
    const std::string theirs = hubtest::makeRoot("theirs");
    ASSERT_TRUE(settingsReviewSharedList().save({theirs}));
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {mine}; });
    auto& state = hub.make();
    auto window = open(state);
    named<QWidget>(*window, "settings-qev-open-mine");
    state.startPublishingSharedWatchList();
    EXPECT_TRUE(named<QWidget>(*window, "settings-qev-open-theirs"));
    EXPECT_EQ(settingsReviewSharedList().load(), (Roots{mine, theirs}));
}

// Four unreadable shared lists: a symlink, a file over 1 MiB, a newer version, and bad JSON. For
// each, publishing stays off, the tab states the reason, and adding a root changes only the app's
// own configuration, never the file's bytes.
TEST_F(SettingsReviewTab, AnUnreadableSharedListIsNeverOverwrittenAndPublishingStaysOff) {
    const std::string path = settingsReviewSharedList().path();
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere.json";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;  // how the list says it
    } cases[] = {
        {"a link",
         [&] {
             testsupport::writeFile(elsewhere, R"({"version":1,"roots":[]})");
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink(elsewhere, path);
         },
         "The watch list is not a regular file (a link, a folder or a FIFO), so it was not followed."},
        {"over 1 MiB",
         [&] { testsupport::writeFile(path, R"({"version":1,"roots":[")" + std::string(1 << 20, 'a') + "\"]}"); },
         "The watch list is larger than 1048576 bytes, so it was not read."},
        {"version 2", [&] { testsupport::writeFile(path, R"({"version":2,"roots":["/w/x"]})"); },
         "version 2, expected 1"},
        {"not JSON", [&] { testsupport::writeFile(path, "{ not json"); }, "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The `error_code` overload keeps `remove` from throwing when no file is there yet.
        std::error_code gone;
        fs::remove(path, gone);
        c.make();
        const std::string before = testsupport::readFile(path);
        // Each case gets its own hub, so it starts from the file it just wrote.
        hubtest::Hub own;
        auto& state = own.make();
        state.startPublishingSharedWatchList();
        // Starting publishing over an unreadable list leaves it off.
        EXPECT_FALSE(state.watchRoots().publishesSharedWatchList());
        auto window = open(state);
        // The list says why it may be missing repos, never that none is watched.
        auto* error = named<qevkitui::KitText>(*window, "settings-watch-list-error");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text().toStdString(),
                  std::string("The shared watch list could not be read, so it was left untouched: ") + c.why);
        EXPECT_EQ(window->findChild<QWidget*>("settings-no-repos"), nullptr);
        // `&c - cases` is the case's index, so each case adds a root of its own: r0, r1 and so on.
        chosen = hubtest::makeRoot(std::string("r") + std::to_string(&c - cases));
        named<QAbstractButton>(*window, "settings-add-root-folder")->click();
        EXPECT_EQ(state.configuration().qevConfig().watchRoots.size(), 1u);
        EXPECT_EQ(testsupport::readFile(path), before);
        // Only the first case made a symlink, and it must still be one afterwards.
        EXPECT_TRUE(fs::is_symlink(path) == (&c == &cases[0]));
    }
}

// Roots inside an agent worktrees folder are dropped when the state is made, with or without a
// trailing slash. The worktrees folder itself and a look-alike sibling are kept, and the pruned
// list is saved too.
TEST_F(SettingsReviewTab, AgentWorktreesLeaveTheListAtStart) {
    const std::string home = hub.home();
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = {"/p/.claude/worktrees/feat", "/p/.claude/worktrees/feat/", "/p/.claude/worktrees",
                        "/p/.claude/worktreesX/a"};
    });
    auto& state = hub.make();
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (Roots{"/p/.claude/worktrees", "/p/.claude/worktreesX/a"}));
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, state.configuration().qevConfig().watchRoots);
}

// Gamma's ".qev" is a link to a folder outside the repo. The save writes alpha and beta, skips
// gamma, names it in the error, and leaves the link's target without a config file.
TEST_F(SettingsReviewTab, SaveToEachRepoWritesPastALinkedQevAndNamesIt) {
    const std::string a = hubtest::makeRoot("alpha");
    const std::string b = hubtest::makeRoot("beta");
    const std::string c = testsupport::TestEnv::current().root + "/gamma";
    const std::string outside = testsupport::TestEnv::current().root + "/outside-qev";
    fs::create_directories(c);
    fs::create_directories(outside);
    fs::create_symlink(outside, c + "/.qev");
    hub.configure([&](qevkit::QevConfig& cfg) { cfg.watchRoots = {a, b, c}; });
    auto& state = hub.make();
    auto window = open(state);
    // A change of the card, then the save.
    named<QCheckBox>(*window, "settings-session-inject")->setChecked(false);
    EXPECT_FALSE(state.configuration().qevConfig().sessionInjectEnabled);
    named<QAbstractButton>(*window, "settings-delivery-save")->click();
    auto& view = window->view();
    // The save ends with either an error or a note, so the check waits for whichever comes first.
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.state().deliveryError || view.state().deliveryNote; }));
    ASSERT_TRUE(view.state().deliveryError);
    EXPECT_FALSE(view.state().deliveryNote);
    EXPECT_NE(view.state().deliveryError->find("gamma"), std::string::npos) << *view.state().deliveryError;
    EXPECT_TRUE(fs::exists(a + "/.qev/config.json"));
    EXPECT_TRUE(fs::exists(b + "/.qev/config.json"));
    EXPECT_FALSE(fs::exists(outside + "/config.json"));
    EXPECT_NE(testsupport::readFile(a + "/.qev/config.json").find("session"), std::string::npos);
    // The desktop's own configuration is saved too.
    EXPECT_FALSE(hub.configService->loadConfig().sessionInjectEnabled);
    // The card is redrawn as the save ends: look the line up afresh each turn.
    EXPECT_TRUE(hubtest::waitUntil([&] {
        auto* outcome = window->findChild<qevkitui::KitText*>("settings-delivery-outcome");
        return outcome && outcome->isVisible();
    }));
}

// Two hundred repos and a 1 ms timer: the timer's tick count shows whether the event loop kept
// running while the save went on. The wait allows 60 seconds.
TEST_F(SettingsReviewTab, ALongSaveLeavesTheEventLoopTurning) {
    Roots roots;
    for (int i = 0; i < 200; ++i) roots.push_back(hubtest::makeRoot("repo" + std::to_string(i)));
    hub.configure([&](qevkit::QevConfig& cfg) { cfg.watchRoots = roots; });
    auto& state = hub.make();
    auto window = open(state);
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(1);
    named<QAbstractButton>(*window, "settings-delivery-save")->click();
    auto& view = window->view();
    ASSERT_TRUE(hubtest::waitUntil([&] { return view.state().deliveryError || view.state().deliveryNote; },
                                   std::chrono::seconds(60)));
    EXPECT_FALSE(view.state().deliveryError) << view.state().deliveryError.value_or("");
    EXPECT_NE(view.state().deliveryNote->find("200 repos"), std::string::npos);
    EXPECT_GT(turns, 1);
    EXPECT_TRUE(fs::exists(roots.back() + "/.qev/config.json"));
}

// Turning the engine off saves `enabled` false in the app's configuration and writes a DISABLED
// marker into each watched repo.
TEST_F(SettingsReviewTab, TheEngineSwitchWritesEveryRepositoryOffAndTheDomainsStoreExplicitly) {
    const std::string a = hubtest::makeRoot("alpha");
    hub.configure([&](qevkit::QevConfig& cfg) {
        cfg.watchRoots = {a};
        // The docs domain starts with no stored value, so the switch shows its default.
        cfg.notifyDomainDocs = std::nullopt;
    });
    auto& state = hub.make();
    auto window = open(state);
    named<QCheckBox>(*window, "settings-review-enabled")->setChecked(false);
    EXPECT_FALSE(state.configuration().qevConfig().enabled);
    EXPECT_FALSE(hub.configService->loadConfig().enabled);
    EXPECT_TRUE(named<qevkitui::KitText>(*window, "settings-review-engine-note"));
    EXPECT_TRUE(hubtest::waitUntil([&] { return fs::exists(a + "/.qev/DISABLED"); }));

    // An absent domain switch shows on; a change stores it.
    auto* docs = named<QCheckBox>(*window, "settings-domain-docs");
    EXPECT_TRUE(docs->isChecked());
    docs->setChecked(false);
    // Unchecking stores an explicit false.
    EXPECT_EQ(state.configuration().qevConfig().notifyDomainDocs, false);
    auto* stateLine = named<qevkitui::KitText>(*window, "settings-domain-state-docs");
    EXPECT_TRUE(hubtest::waitUntil([&] {
        stateLine = window->findChild<qevkitui::KitText*>("settings-domain-state-docs");
        return stateLine && stateLine->text().startsWith("Findings visible on board only");
    }));
    named<QAbstractButton>(*window, "settings-domain-reset-all")->click();
    // Resetting stores an explicit true, not an empty value.
    EXPECT_EQ(state.configuration().qevConfig().notifyDomainDocs, true);
    // Waits until the coverage line has left its "not measured yet" placeholder.
    EXPECT_TRUE(hubtest::waitUntil([&] {
        auto* line = window->findChild<qevkitui::KitText*>("settings-ides-coverage-value");
        return line && line->text() != "not measured yet";
    }));
}

// A repository's routing with its commit scope at `model` of `provider`.
std::string settingsTierRouting(const std::string& provider, const std::string& model) {
    // The effort and notify level sit beside the model, so a test can see that a tier write keeps
    // keys it does not own.
    return R"({"routing":{"byScope":{"last-commit":{"provider":")" + provider + R"(","model":")" + model +
           R"(","effort":"high"}}},"notify":{"level":2}})";
}

// Five repos, one per outcome: alpha has the old model and is rewritten; beta already has the new
// one; gamma uses another provider; delta has no config; epsilon's ".qev" is a link. Picker index
// 1 is the Thoughtful tier, whose model is the "-pro" one.
TEST_F(SettingsReviewTab, ATierChoiceIsWrittenIntoEachRepositoryAndItsOutcomeNamed) {
    const std::string env = testsupport::TestEnv::current().root;
    const std::string written = hubtest::makeRoot("alpha");
    const std::string already = hubtest::makeRoot("beta");
    const std::string custom = hubtest::makeRoot("gamma");
    const std::string bare = hubtest::makeRoot("delta");
    const std::string linked = env + "/epsilon";
    const std::string outside = env + "/outside-tier";
    testsupport::writeFile(written + "/.qev/config.json",
                           settingsTierRouting("openrouter", "deepseek/deepseek-v4-flash"));
    testsupport::writeFile(already + "/.qev/config.json",
                           settingsTierRouting("openrouter", "deepseek/deepseek-v4-pro"));
    testsupport::writeFile(custom + "/.qev/config.json", settingsTierRouting("anthropic", "claude-x"));
    testsupport::writeFile(outside + "/config.json", settingsTierRouting("openrouter", "deepseek/deepseek-v4-flash"));
    fs::create_directories(linked);
    fs::create_directory_symlink(outside, linked + "/.qev");
    const Roots roots{written, already, custom, bare, linked};
    std::map<std::string, std::string> before;
    // The files that must stay untouched are read before the choice, so their bytes can be
    // compared afterwards.
    for (const auto& root : {already, custom}) before[root] = testsupport::readFile(root + "/.qev/config.json");
    const std::string outsideBefore = testsupport::readFile(outside + "/config.json");
    hub.configure([&](qevkit::QevConfig& cfg) {
        cfg.watchRoots = roots;
        cfg.providerDefault = "openrouter";
        cfg.modelLastCommit = "deepseek/deepseek-v4-flash";
    });
    auto& state = hub.make();
    auto window = open(state);
    const std::string note = chooseTier(*window, "last-commit", 1);
    // The desktop's own configuration is changed and saved as well.
    EXPECT_EQ(state.configuration().qevConfig().modelLastCommit, "deepseek/deepseek-v4-pro");
    EXPECT_EQ(hub.configService->loadConfig().modelLastCommit, "deepseek/deepseek-v4-pro");
    EXPECT_EQ(note,
              "After each commit → ZephraAI Thoughtful · written to 1 repo · 1 already said so · 1 keeps its own "
              "routing: gamma · 1 has no routing yet, so the next save writes the app’s: delta · not written to "
              "epsilon: it is a link, and links are never followed");
    EXPECT_FALSE(window->findChild<qevkitui::KitText*>("settings-review-engine-error"));

    const auto alpha = nlohmann::json::parse(testsupport::readFile(written + "/.qev/config.json"));
    EXPECT_EQ(alpha["routing"]["byScope"]["last-commit"]["model"], "deepseek/deepseek-v4-pro");
    // The rewrite changes only the model: effort and notify level keep their values.
    EXPECT_EQ(alpha["routing"]["byScope"]["last-commit"]["effort"], "high");
    EXPECT_EQ(alpha["notify"]["level"], 2);
    // A written file is stamped with "_written_by", naming the desktop app.
    EXPECT_EQ(alpha["_written_by"], "vantorel-desktop");
    // Nothing else was touched: no routing made, the link's target keeps its bytes.
    EXPECT_EQ(testsupport::readFile(already + "/.qev/config.json"), before[already]);
    EXPECT_EQ(testsupport::readFile(custom + "/.qev/config.json"), before[custom]);
    EXPECT_FALSE(fs::exists(bare + "/.qev/config.json"));
    EXPECT_EQ(testsupport::readFile(outside + "/config.json"), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(linked + "/.qev"));
}

// Six repos on the "-flash" model; two tier choices are made while writes are held, and the files
// must end with the later choice.
TEST_F(SettingsReviewTab, OfTwoTierChoicesInQuickSuccessionTheFilesKeepTheLater) {
    Roots roots;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(hubtest::makeRoot("tier" + std::to_string(i)));
        testsupport::writeFile(roots.back() + "/.qev/config.json",
                               settingsTierRouting("openrouter", "deepseek/deepseek-v4-flash"));
    }
    hub.configure([&](qevkit::QevConfig& cfg) {
        cfg.watchRoots = roots;
        cfg.providerDefault = "openrouter";
        cfg.modelLastCommit = "deepseek/deepseek-v4-flash";
    });
    auto& state = hub.make();
    auto window = open(state);
    auto* picker = named<QComboBox>(*window, "settings-review-depth-last-commit");
    ASSERT_TRUE(picker);
    {
        // Both choices wait on another write in progress; whichever reaches
        // the files first, the later choice is what they keep.
        const auto held = state.repoConfigWrites()->hold();
        // Index 1 (Thoughtful) and then index 0 (Fast); the hold is released at the end of the
        // block.
        for (int index : {1, 0}) {
            picker->setCurrentIndex(index);
            emit picker->activated(index);
        }
    }
    qevkitui::KitText* note = nullptr;
    ASSERT_TRUE(hubtest::waitUntil([&] {
        note = window->findChild<qevkitui::KitText*>("settings-review-engine-note");
        return note && note->text().contains(" \u00b7 ");
    }));
    // Waiting for the workers and then handling events lets the last write's outcome replace any
    // note shown by the earlier one.
    state.workers().waitForDone();
    QCoreApplication::processEvents();
    note = window->findChild<qevkitui::KitText*>("settings-review-engine-note");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().startsWith("After each commit \u2192 ZephraAI Fast")) << note->text().toStdString();
    for (const auto& root : roots) {
        const auto json = nlohmann::json::parse(testsupport::readFile(root + "/.qev/config.json"));
        EXPECT_EQ(json["routing"]["byScope"]["last-commit"]["model"], "deepseek/deepseek-v4-flash") << root;
    }
}

// With no watched repo, the choice is saved in the app's configuration and the note says it is
// kept for the first repo.
TEST_F(SettingsReviewTab, ATierChoiceWithNoWatchedRepositoryIsKeptForTheFirst) {
    hub.configure([&](qevkit::QevConfig& cfg) {
        cfg.watchRoots = {};
        cfg.providerDefault = "openrouter";
        cfg.modelLastWork = "deepseek/deepseek-v4-pro";
    });
    auto& state = hub.make();
    auto window = open(state);
    EXPECT_EQ(chooseTier(*window, "last-work", 0),
              "After agent work → ZephraAI Fast · No repo is watched yet — the choice is kept for the first one.");
    EXPECT_EQ(hub.configService->loadConfig().modelLastWork, "deepseek/deepseek-v4-flash");
}

// The app adopts the shared settings file, so a model merged straight into that file shows in the
// picker once the tab is shown again.
TEST_F(SettingsReviewTab, ATierTheSharedFileGotMeanwhileShowsWhenTheTabDoes) {
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    const auto shared = qevkit::SharedSettings::inSupportFolder(support);
    hub.configure([](qevkit::QevConfig&) {});
    hub.configService->adoptSharedSettings(shared, "vantorel-test", false);
    auto& state = hub.make();
    auto window = open(state);
    EXPECT_EQ(named<QComboBox>(*window, "settings-review-depth-last-wave")->currentText(), "ZephraAI Thoughtful");

    // The engine tab gives the three depths one model, straight into the file.
    qevkit::SharedSettings::Values fast;
    fast.modelLastWave = "deepseek/deepseek-v4-flash";
    ASSERT_TRUE(shared.merge(fast, "vantorel-test", std::chrono::system_clock::now()));
    // Leaving the tab and coming back makes it read the settings again.
    window->selectTab(qevkit::SettingsTab::notifications);
    window->selectTab(qevkit::SettingsTab::review);
    auto* wave = named<QComboBox>(*window, "settings-review-depth-last-wave");
    EXPECT_EQ(wave->currentText(), "ZephraAI Fast");

    // Thoughtful chosen again reaches the file.
    emit wave->activated(1);
    EXPECT_EQ(shared.load()->modelLastWave, "deepseek/deepseek-v4-pro");
    ASSERT_TRUE(hubtest::waitUntil([&] { return window->findChild<QWidget*>("settings-review-engine-note"); }));
}

TEST_F(SettingsReviewTab, AnOpenRouterKeySavedInTheEngineTabIsNotCalledMissing) {
    auto keyring = std::make_shared<qevkit::InMemoryKeychain>();
    auto& state = hub.make([&](vantorel::HubContext& context) {
        context.keychain = keyring;
        // An environment that finds no variables, so the only key the tab can see is the one saved
        // in the in-memory keyring.
        context.environment = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    });
    auto window = open(state);
    const auto lineText = [&] {
        auto* line = window->findChild<qevkitui::KitText*>("settings-qev-key-status-text");
        return line ? line->text().toStdString() : std::string();
    };
    EXPECT_TRUE(hubtest::waitUntil([&] { return lineText() == "Missing OpenRouter key \u2014 qev.env / .env"; }))
        << lineText();

    // Saved as the engine tab saves it; the review tab shown again checks again.
    ASSERT_TRUE(
        vantorel::settingsKeyVault(state.context()).save("sk-or-v1-test", qevkit::ZephraAIProvider::openrouter));
    window->selectTab(qevkit::SettingsTab::notifications);
    window->selectTab(qevkit::SettingsTab::review);
    EXPECT_TRUE(hubtest::waitUntil([&] {
        return lineText() == "OpenRouter key saved in the keyring (AI engine) \u2014 none in qev.env / .env";
    })) << lineText();
    // A key in the keyring does not count as a resolved operator key.
    EXPECT_EQ(window->view().state().operatorKeyResolved, false);
}

// Eight unwatched projects with review stores under the home, and an operator key in the support
// folder's qev.env.
TEST_F(SettingsReviewTab, TheOperatorKeyLineAndTheSuggestedRoots) {
    // Eight projects below the home hold a review store and are not watched.
    for (int i = 0; i < 8; ++i) fs::create_directories(hub.home() + "/p" + std::to_string(i) + "/.qev");
    testsupport::writeFile(testsupport::TestEnv::current().paths.supportFolder + "/qev.env",
                           "OPENAI_COMPATIBLE_API_KEY=sk-test\n");
    auto& state = hub.make();
    auto window = open(state);
    EXPECT_TRUE(hubtest::waitUntil([&] { return window->view().state().operatorKeyResolved == true; }));
    auto* line = named<qevkitui::KitText>(*window, "settings-qev-key-status-text");
    EXPECT_TRUE(hubtest::waitUntil([&] {
        line = window->findChild<qevkitui::KitText*>("settings-qev-key-status-text");
        return line && line->text() == "Operator API key resolved for Desktop Run";
    }));
    ASSERT_TRUE(hubtest::waitUntil([&] { return window->view().state().suggestedRoots.size() == 8; }));
    named<QWidget>(*window, "settings-suggested-roots");
    // All eight are suggested, but rows are shown for only six of them, numbered 0 to 5.
    EXPECT_TRUE(window->findChild<QWidget*>("settings-suggested-root-5"));
    EXPECT_FALSE(window->findChild<QWidget*>("settings-suggested-root-6"));
    const std::string first = window->view().state().suggestedRoots.front();
    named<QAbstractButton>(*window, "settings-suggested-add-0")->click();
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (Roots{first}));
    // A watched project is suggested no more.
    EXPECT_TRUE(hubtest::waitUntil([&] { return window->view().state().suggestedRoots.size() == 7; }));
}

}  // namespace
