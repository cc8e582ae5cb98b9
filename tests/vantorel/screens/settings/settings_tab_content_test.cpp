// The general, team cloud, profile and export-and-trust tabs inside the
// settings window over a real hub: what each control stores, the language
// rewrite that names the repositories it could not write, enrolment against
// a stand-in cloud on loopback, and full-height renders in both appearances.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "support/hub/hub_test_support.h"
#include "support/team/loopback_team_cloud_http.h"
#include "support/test_env.h"
#include "support/widget_render.h"
#include "vantorel/screens/settings/general_settings_sections.h"
#include "vantorel/screens/settings/profile_settings_pane.h"
#include "vantorel/screens/settings/settings_window.h"
#include "vantorel/screens/signals/signals_views.h"
#include "vantorel/screens/updates/update_card_binding.h"
#include "vantorel/screens/updates/update_settings_card.h"
#include "vantorel/screens/vault/ivu_vault_settings_card.h"
#include "vantorel/services/appupdate/app_update_service.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"
#include "vantorel/services/vault/notes_vault_hooks.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/settings/settings_tab_request.h"
#include "vantorel/state/team/team_state.h"

namespace {

using qevkit::SettingsTab;

qevkit::LanguageSetting::Selection languageEnglish() {
    return qevkit::LanguageSetting::Selection::language(qevkit::AppLocale::en);
}

// A missing label yields readable text naming it instead of a null pointer, so the comparison
// fails with a message instead of crashing.
QString settingsTextOf(QWidget* root, const char* name) {
    auto* label = root->findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString("<missing %1>").arg(name);
}

// A hub whose team cloud hooks read a keyring in memory, and the window's
// context with the same cloud client and a clipboard the test reads.
class SettingsTabContent : public ::testing::Test {
protected:
    // Pending tab requests live in a shared object, so they are cleared before and after each
    // test.
    void SetUp() override { vantorel::SettingsTabRequest::shared().takePending(); }
    void TearDown() override {
        vantorel::SettingsTabRequest::shared().takePending();
        // The language test can change the shared locale; setting it back to English keeps later
        // tests' expected strings valid.
        qevkit::L10n::shared().setLocale(qevkit::AppLocale::en);
    }

    vantorel::AppState& makeHub() {
        // The endpoint lookup runs lazily and checks state, because state is only assigned after
        // make returns; until then it returns an empty endpoint.
        vantorel::AppState& made = hub.make([this](vantorel::HubContext& context) {
            vantorel::installTeamCloud(context.neighbours, services,
                                       [this] { return state ? state->config().teamCloudEndpoint() : std::string(); });
        });
        state = &made;
        return made;
    }

    std::unique_ptr<vantorel::SettingsWindow> open(SettingsTab tab) {
        // copyText records into copied, openConsole records tab names, and followConsole keeps the
        // callback so tests can play back what the console reports.
        vantorel::SettingsContext context{*state, {}, {}};
        context.platform.copyText = [this](const QString& text) { copied = text.toStdString(); };
        context.hosted = hosted;
        // The window gets the same services as the hub hooks, so enrolment through the tab and
        // vault reads in the test share one HTTP client and one keychain.
        context.hosted.teamCloud = services;
        context.hosted.openConsole = [this](const std::string& tab) { consoleTabs.push_back(tab); };
        context.hosted.followConsole = [this](QObject*, auto heard) { consoleHeard = std::move(heard); };
        // Appears as the version in the General tab's version line.
        context.hosted.version = "1.4";
        auto window = std::make_unique<vantorel::SettingsWindow>(context, tab);
        // A fixed size keeps layout and wrapping the same from run to run.
        window->resize(1100, 780);
        window->show();
        return window;
    }

    hubtest::Hub hub;
    vantorel::AppState* state = nullptr;
    // Shared with services, so credentials the tab stores can be read back through
    // services.calls().
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    // Team cloud HTTP goes over loopback, to the server each test starts.
    vantorel::TeamCloudServices services{std::make_shared<testsupport::LoopbackTeamCloudHttp>(), keychain, {}};
    // Tests may fill in hosted cards before open() copies this into the context.
    vantorel::SettingsHosted hosted;
    std::string copied;
    std::vector<std::string> consoleTabs;
    // What the console's openings tell the tab; the browser is the edge.
    std::function<void(const vantorel::SettingsHosted::ConsoleAnswer&)> consoleHeard;
};

TEST_F(SettingsTabContent, GeneralControlsStoreAsTheyChange) {
    makeHub();
    auto window = open(SettingsTab::general);
    QWidget* tab = window->content();
    for (const char* name : {"settings-language", "settings-appearance"}) EXPECT_TRUE(tab->findChild<QComboBox*>(name));
    for (const char* name : {"settings-keyboard-map", "settings-paths-card", "settings-live-watch-card",
                             "settings-self-track-card", "settings-version-footer", "settings-harness-summary"})
        EXPECT_TRUE(tab->findChild<QWidget*>(name)) << name;
    EXPECT_EQ(settingsTextOf(tab, "settings-version-line"), "Version 1.4 (build not measured)");

    // Open at login writes and removes the autostart entry.
    const std::string entry = testsupport::TestEnv::current().paths.autostartFolder + "/com.zephraai.Vantorel.desktop";
    auto* login = tab->findChild<QCheckBox*>("settings-open-at-login");
    ASSERT_TRUE(login);
    // A first click turns the entry on and writes the file in the autostart folder; the second
    // click removes it.
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(std::filesystem::exists(entry));
    login->click();
    EXPECT_FALSE(std::filesystem::exists(entry));

    // The tray switch and a tool path override are stored at once.
    tab->findChild<QCheckBox*>("settings-menu-bar-status")->click();
    EXPECT_FALSE(state->config().showMenuBarStatus());
    // keyClicks types one character at a time; the full path is stored as soon as typing ends,
    // with no separate save.
    QTest::keyClicks(tab->findChild<QLineEdit*>("settings-node-override"), "/nowhere/node");
    EXPECT_EQ(state->config().nodeOverride(), "/nowhere/node");

    // A handoff switch stores the whole settings; the slider snaps to 15.
    tab->findChild<QCheckBox*>("settings-handoff-on-quit")->click();
    // Read back through hub.defaults, the store the tab writes to.
    EXPECT_FALSE(qevkit::AutoHandoffConfig::load(hub.defaults).writeOnQuit);
    EXPECT_EQ(qevkit::AutoHandoffConfig::load(hub.defaults).maxDirtyPaths, 24);
}

TEST_F(SettingsTabContent, ALanguageChangeNamesTheRepositoryThatKeptItsOldLanguage) {
    const std::string plain = hubtest::makeRoot("plain");
    const std::string linked = testsupport::TestEnv::current().root + "/linked";
    const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere/.qev";
    std::filesystem::create_directories(linked);
    std::filesystem::create_directories(elsewhere);
    // linked's .qev is a symlink to a folder outside the repository, while plain has a real .qev
    // folder.
    std::filesystem::create_directory_symlink(elsewhere, linked + "/.qev");
    hub.configure([&](qevkit::QevConfig& config) { config.watchRoots = {plain, linked}; });
    makeHub();
    auto window = open(SettingsTab::general);
    auto* sections = window->content()->findChild<vantorel::GeneralSettingsSections*>();
    ASSERT_TRUE(sections);
    sections->choose(languageEnglish());
    // The rewrite finishes asynchronously, so the test waits for the row's error text.
    ASSERT_TRUE(hubtest::waitUntil([&] { return sections->languageRow().rewriteError.has_value(); }));
    const std::string named = *sections->languageRow().rewriteError;
    EXPECT_NE(named.find(linked), std::string::npos) << named;
    // plain is searched for with a colon after it; plain's path followed by a colon must not
    // appear in the message.
    EXPECT_EQ(named.find(plain + ":"), std::string::npos) << named;
    EXPECT_TRUE(window->content()->findChild<qevkitui::KitText*>("settings-language-repos")->isVisibleTo(window.get()));
    EXPECT_NE(
        testsupport::readFile(testsupport::TestEnv::current().paths.supportFolder + "/language.json").find("\"en\""),
        std::string::npos);
    // The rewrite wrote plain's config, but nothing was written through linked's symlink into
    // elsewhere.
    EXPECT_TRUE(std::filesystem::exists(plain + "/.qev/config.json"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/config.json"));
}

TEST_F(SettingsTabContent, EnrolmentFromTheSettingsTabStoresCredentials) {
    testsupport::StandInCloud cloud;
    cloud.server.Post("/v1/enroll", [&cloud](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        // The reply carries the token, ids and role the tab should store and show.
        res.set_content(R"({"deviceToken":"vld_tok","deviceId":"dev-1","memberId":"mem-1","teamId":"team-1",)"
                        R"("role":"owner"})",
                        "application/json");
    });
    cloud.start();
    makeHub();
    const std::string endpoint = cloud.endpoint("/");
    state->configuration().editConfig([&](qevkit::Config& c) { c.setTeamCloudEndpoint(endpoint); });
    auto window = open(SettingsTab::teamCloud);
    QWidget* tab = window->content();
    auto* enrol = tab->findChild<QAbstractButton*>("settings-enroll");
    auto* invite = tab->findChild<QLineEdit*>("settings-invite-code");
    ASSERT_TRUE(enrol && invite);
    // With no invite code, the enrol button starts out disabled.
    EXPECT_FALSE(enrol->isEnabled());
    EXPECT_EQ(settingsTextOf(tab, "settings-team-cloud-state"),
              "Not enrolled — this computer runs on its device law only.");

    // A pasted device bearer is refused before anything is sent.
    QTest::keyClicks(invite, "vld_0123456789");
    EXPECT_TRUE(enrol->isEnabled());
    enrol->click();
    EXPECT_TRUE(settingsTextOf(tab, "settings-enroll-error").startsWith("That looks like a device bearer"));
    EXPECT_TRUE(cloud.received().empty());

    invite->clear();
    // The surrounding spaces are trimmed, so the request body carries "vli_fresh".
    QTest::keyClicks(invite, "  vli_fresh  ");
    enrol->click();
    ASSERT_TRUE(hubtest::waitUntil(
        [&] { return !window->content()->findChild<qevkitui::KitText*>("settings-enroll-note")->text().isEmpty(); }));
    // Fetched again after enrolment, because the pointer taken earlier may no longer point at the
    // shown page.
    tab = window->content();
    EXPECT_EQ(settingsTextOf(tab, "settings-enroll-note"), "Enrolled as owner. Device bearer saved to the keyring.");
    ASSERT_EQ(cloud.received().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(cloud.received()[0].body)["inviteCode"], "vli_fresh");
    // Read back through the same keychain and HTTP calls the tab used; both the outer and the
    // inner value must be present.
    const auto stored = qevkit::TeamDeviceVault::active(endpoint, services.calls());
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->deviceToken, "vld_tok");
    EXPECT_EQ(state->team().vaultTeamCount(), 1);
    EXPECT_EQ(settingsTextOf(tab, "settings-team-cloud-state"), "Enrolled · role owner");
    EXPECT_EQ(settingsTextOf(tab, "settings-vault-team-count"),
              "This computer: 1 team enrolled in the keyring for this address.");
    EXPECT_TRUE(tab->findChild<QLineEdit*>("settings-invite-code")->text().isEmpty());

    // The outcome outlives a switch to another tab and back.
    window->selectTab(SettingsTab::profile);
    EXPECT_EQ(settingsTextOf(window->content(), "settings-profile-title"), "Signed in on this computer");
    window->selectTab(SettingsTab::teamCloud);
    EXPECT_EQ(settingsTextOf(window->content(), "settings-enroll-note"),
              "Enrolled as owner. Device bearer saved to the keyring.");

    window->content()->findChild<QAbstractButton*>("settings-open-console-auth")->click();
    window->content()->findChild<QAbstractButton*>("settings-copy-endpoint")->click();
    // The auth button asks the console for the "auth" tab; copy-endpoint puts the exact configured
    // endpoint on the clipboard.
    EXPECT_EQ(consoleTabs, std::vector<std::string>{"auth"});
    EXPECT_EQ(copied, endpoint);
}

// Each console button says what it did: copied, opening, handed to the
// browser, or not opened with the address to copy by hand.
TEST_F(SettingsTabContent, TheConsoleButtonsSayWhatHappened) {
    makeHub();
    state->configuration().editConfig([](qevkit::Config& c) { c.setTeamCloudEndpoint("https://cloud.example"); });
    auto window = open(SettingsTab::teamCloud);
    QWidget* tab = window->content();
    auto* note = tab->findChild<qevkitui::KitText*>("settings-console-note");
    auto* copyAddress = tab->findChild<QAbstractButton*>("settings-copy-console-address");
    ASSERT_TRUE(note && copyAddress);
    // The note stays hidden until a button reports something.
    EXPECT_FALSE(note->isVisibleTo(window.get()));

    tab->findChild<QAbstractButton*>("settings-copy-endpoint")->click();
    EXPECT_EQ(copied, "https://cloud.example");
    EXPECT_EQ(note->text().toStdString(), "Copied https://cloud.example.");
    EXPECT_TRUE(note->isVisibleTo(window.get()));

    tab->findChild<QAbstractButton*>("settings-open-fleet-console")->click();
    EXPECT_EQ(consoleTabs, std::vector<std::string>{"fleet"});
    EXPECT_EQ(note->text().toStdString(), "Opening the cloud console in your browser…");
    ASSERT_TRUE(consoleHeard);
    using Answer = vantorel::SettingsHosted::ConsoleAnswer;
    const std::string address = "https://cloud.example/console/#code=vlc_1&tab=fleet";
    // A console report played back as if the console had found no browser, with an address that
    // carries a fragment.
    consoleHeard({Answer::Kind::noBrowser, address, {}});
    // The page shows without its fragment; the copy takes the whole address.
    EXPECT_EQ(note->text().toStdString(),
              "No browser opened the cloud console. Copy its address and paste it into a browser: "
              "https://cloud.example/console/");
    // The copy-address button appears only after an answer with an address that no browser took.
    ASSERT_TRUE(copyAddress->isVisibleTo(window.get()));
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        // A short wait lets the window restyle to the forced appearance before it is rendered.
        QTest::qWait(20);
        testsupport::renderToPng(*window->findChild<QScrollArea*>("settings-scroll")->widget(),
                                 std::string("settings_team_cloud_no_browser_") +
                                     (appearance == qevkit::Appearance::dark ? "dark" : "light"));
        // The whole sentence shows, the address last, nothing cut.
        ASSERT_FALSE(note->shownLines().isEmpty());
        // If the text ends with the last shown line, the wrapped note shows through to its end,
        // address included.
        EXPECT_TRUE(note->text().endsWith(note->shownLines().last())) << note->shownLines().join('|').toStdString();
    }
    // Clearing the forced appearance keeps later tests from rendering in it.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    copyAddress->click();
    // The clipboard gets the whole address, fragment included, not the shortened text the note
    // shows.
    EXPECT_EQ(copied, address);
    // After copying, the button hides again.
    EXPECT_FALSE(copyAddress->isVisibleTo(window.get()));
    consoleHeard({Answer::Kind::handedToBrowser, address, {}});
    EXPECT_EQ(note->text().toStdString(), "The cloud console went to your browser.");
    // With no address there is nothing to copy, so the button stays hidden.
    consoleHeard({Answer::Kind::nothingToOpen, {}, {}});
    EXPECT_EQ(note->text().toStdString(),
              "The cloud console did not open: no console address came back for this cloud.");
    EXPECT_FALSE(copyAddress->isVisibleTo(window.get()));
}

TEST_F(SettingsTabContent, CheckCloudReportsTheReadinessLine) {
    testsupport::StandInCloud cloud;
    cloud.server.Get("/ready", [&cloud](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        // Readiness answer from the server this test starts; the line is expected to contain
        // "ready".
        res.set_content(R"({"status":"ready","storage":"sqlite"})", "application/json");
    });
    cloud.start();
    makeHub();
    state->configuration().editConfig([&](qevkit::Config& c) { c.setTeamCloudEndpoint(cloud.endpoint("/")); });
    auto window = open(SettingsTab::teamCloud);
    auto* line = window->content()->findChild<qevkitui::KitText*>("settings-cloud-readiness");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isVisibleTo(window.get()));
    // The check goes out only on a click, so the readiness line is hidden before it.
    window->content()->findChild<QAbstractButton*>("settings-check-cloud")->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return line->isVisibleTo(window.get()); }));
    EXPECT_TRUE(line->text().contains("ready")) << line->text().toStdString();
    ASSERT_EQ(cloud.received().size(), 1u);
    // Exactly one request, sent with no Authorization header.
    EXPECT_FALSE(cloud.received()[0].has_header("Authorization"));
}

TEST_F(SettingsTabContent, ProfileSignInLeadsToTheTeamCloudTab) {
    makeHub();
    auto window = open(SettingsTab::profile);
    EXPECT_EQ(settingsTextOf(window->content(), "settings-profile-title"), "Not signed in");
    EXPECT_FALSE(window->content()->findChild<QWidget*>("settings-profile-sign-out"));
    window->content()->findChild<QAbstractButton*>("settings-profile-sign-in")->click();
    // Sign-in in the profile tab leads to the team cloud tab in the same window.
    EXPECT_EQ(window->tab(), SettingsTab::teamCloud);

    // With this vault state, the number from its last field shows in the credential line and
    // sign-in is disabled.
    state->team().setVault({0, "", "", -25308});
    window->selectTab(SettingsTab::profile);
    auto* signIn = window->content()->findChild<QAbstractButton*>("settings-profile-sign-in");
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_TRUE(settingsTextOf(window->content(), "settings-profile-credential").contains("-25308"));
}

TEST_F(SettingsTabContent, ExportAndTrustCopiesDiagnosticsAndOpensFindings) {
    makeHub();
    auto window = open(SettingsTab::exportTrust);
    window->content()->findChild<QAbstractButton*>("settings-copy-diagnostics")->click();
    // The diagnostics reach the clipboard asynchronously, so the test waits for them.
    EXPECT_TRUE(hubtest::waitUntil([&] { return !copied.empty(); }));
    EXPECT_TRUE(settingsTextOf(window->content(), "settings-diagnostics-note").startsWith("Copied "));
    for (const char* id : {"settings-export-live", "settings-export-fleet", "settings-export-kestrune-meta"})
        EXPECT_TRUE(window->content()->findChild<QAbstractButton*>(id)) << id;
    window->content()->findChild<QAbstractButton*>("settings-open-qev")->click();
    // The findings button changes the main window's sidebar selection.
    EXPECT_EQ(state->navigation().sidebarSelection(), vantorel::SidebarItem::findings);
}

TEST_F(SettingsTabContent, ProfileMenuAsksForItsTabBeforeOpeningTheWindow) {
    makeHub();
    int opened = 0;
    // The opener only counts; which tab the window should show is read from SettingsTabRequest.
    vantorel::ProfileMenu menu({*state, [&opened] { ++opened; }});
    auto ids = [&menu] {
        QStringList names;
        for (QAction* action : menu.menu()->actions())
            if (!action->isSeparator()) names << action->objectName();
        return names;
    };
    EXPECT_EQ(ids(), (QStringList{"profile-menu-sign-in", "profile-menu-settings"}));
    menu.menu()->findChild<QAction*>("profile-menu-sign-in")->trigger();
    EXPECT_EQ(opened, 1);
    // takePending returns the request and clears it, so each check sees only the latest action.
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), SettingsTab::teamCloud);
    menu.menu()->findChild<QAction*>("profile-menu-settings")->trigger();
    // The settings action opens the window with no tab request, leaving it on its default tab.
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), std::nullopt);

    // A vault with a team enrolled switches the menu to its signed-in actions and its filled
    // person symbol.
    state->team().setVault({1, "team-1", "admin", std::nullopt});
    EXPECT_EQ(ids(), (QStringList{"profile-menu-profile", "profile-menu-settings", "profile-menu-sign-out"}));
    EXPECT_EQ(menu.property("symbolName").toString(), "person.crop.circle.fill");
    menu.menu()->findChild<QAction*>("profile-menu-sign-out")->trigger();
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), SettingsTab::profile);
    // Each of the three triggers (sign-in, settings and sign-out) opened the window once.
    EXPECT_EQ(opened, 3);
}

class SettingsTabContentRender : public SettingsTabContent, public ::testing::WithParamInterface<qevkit::Appearance> {};

TEST_P(SettingsTabContentRender, EachTabAtFullHeight) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "_dark" : "_light";
    makeHub();
    // The cards other subsystems own, as the shell hands them in.
    const auto& env = testsupport::TestEnv::current();
    // Update and vault services that build the cards hosted inside the General tab.
    vantorel::AppUpdateService updates(env.paths, hub.defaults, *state->context().clock, hub.scheduler,
                                       env.root + "/opt/vantorel/bin/vantorel");
    vantorel::NotesVault vault({env.paths, hub.defaults, hub.scheduler, state->context().clock, false});
    hosted.updateCard = [&updates, this]() -> QWidget* {
        auto* card = new vantorel::UpdateSettingsCard;
        new vantorel::UpdateCardBinding(*card, updates.updater(), *state->context().clock);
        return card;
    };
    hosted.vaultCard = [&vault, this]() -> QWidget* {
        return new vantorel::IvuVaultSettingsCard(
            {vault.status(), hub.defaults, vault.root(), [] { return false; }, [] {}, {}, {}});
    };
    vantorel::UsageSignalsService usage(env.paths, *state->context().clock, hub.scheduler);
    vantorel::SignalsViewBinding signalViews(usage.model(), qevkit::SignalsReach::service,
                                             [](std::function<void()> work) { work(); });
    hosted.signalViews = &signalViews;
    auto window = open(SettingsTab::general);
    EXPECT_TRUE(window->content()->findChild<QWidget*>("settings-update-card"));
    EXPECT_TRUE(window->content()->findChild<QWidget*>("settings-ivu-vault-card"));
    for (SettingsTab tab :
         {SettingsTab::general, SettingsTab::teamCloud, SettingsTab::profile, SettingsTab::exportTrust}) {
        window->selectTab(tab);
        QTest::qWait(20);
        auto* page = window->findChild<QScrollArea*>("settings-scroll")->widget();
        // Sized to its full height for width 1044, so the render shows the whole page without
        // clipping it to the scroll area. When heightForWidth is not positive, the size hint's
        // height is used instead.
        page->resize(1044, page->heightForWidth(1044) > 0 ? page->heightForWidth(1044) : page->sizeHint().height());
        testsupport::renderToPng(*page, "settings_full_" + std::string(qevkit::SettingsTabs::raw(tab)) + suffix);
        // Only the export-and-trust page holds the usage signals view from signalViews.
        if (tab == SettingsTab::exportTrust) {
            EXPECT_TRUE(page->findChild<QWidget*>("settings-signals"));
            EXPECT_TRUE(page->findChild<QWidget*>("settings-signals-toggle"));
        }
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Runs EachTabAtFullHeight once in the dark and once in the light appearance.
INSTANTIATE_TEST_SUITE_P(BothAppearances, SettingsTabContentRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

}  // namespace
