#include "vantorel/shell/app/vantorel_app.h"

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"
#include "ivukit/assistantsettings/length/ivu_length_model.h"
#include "ivukit/assistantsettings/namesync/ivu_name_sync.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/directives/board/directive_board.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/install_layout.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/defaults/file_defaults.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/appearance_setting.h"
#include "qevkit/foundation/settings/shared_language.h"
#include "qevkit/foundation/settings/shared_tone.h"
#include "qevkit/notifications/desk/notification_desk.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/config/qev_config_store.h"
#include "qevkit/runtime/buildprobe/running_build_probe.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/assistant/ivu_console_footnote.h"
#include "vantorel/screens/assistant/ivu_console_live_sheets.h"
#include "vantorel/screens/assistant/ivu_console_window.h"
#include "vantorel/screens/assistant/ivu_mic_shortcut.h"
#include "vantorel/screens/assistant/ivu_orb_chat.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/decisions/decisions_view.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/onboarding/onboarding_app_side.h"
#include "vantorel/screens/overview/overview_view.h"
#include "vantorel/screens/settings/profile_settings_pane.h"
#include "vantorel/screens/settings/settings_window.h"
#include "vantorel/screens/signals/signals_views.h"
#include "vantorel/screens/surfacehealth/surface_health_presenter.h"
#include "vantorel/screens/surfacehealth/surface_health_sheet.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/screens/team/destination/team_destination_hub.h"
#include "vantorel/services/appupdate/app_update_service.h"
#include "vantorel/services/assistant/ivu_console_assembly.h"
#include "vantorel/services/assistant/ivu_host.h"
#include "vantorel/services/assistant/ivu_live_context.h"
#include "vantorel/services/bylaw/bylaw_drift_driver.h"
#include "vantorel/services/continuity/auto_handoff_driver.h"
#include "vantorel/services/continuity/continuity_launch.h"
#include "vantorel/services/directives/directive_hooks.h"
#include "vantorel/services/notifications/desktop_notifications.h"
#include "vantorel/services/notifications/lane_bus_banners.h"
#include "vantorel/services/notifications/review_notify_drain.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/services/spend/accounts_spend_model.h"
#include "vantorel/services/surfaces/session_inbox_hooks.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"
#include "vantorel/services/vault/notes_vault_hooks.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/shell/app/application_state_bridge.h"
#include "vantorel/shell/app/build_facts.h"
#include "vantorel/shell/app/command_line.h"
#include "vantorel/shell/app/early_start_work.h"
#include "vantorel/shell/app/ivu_console_wiring.h"
#include "vantorel/shell/app/kept_to_process_end.h"
#include "vantorel/shell/app/process_end_deadline.h"
#include "vantorel/shell/app/settings_hosting.h"
#include "vantorel/shell/app/signal_pipe.h"
#include "vantorel/shell/app/single_instance.h"
#include "vantorel/shell/app/spend_chip_face.h"
#include "vantorel/shell/app/tray_presence.h"
#include "vantorel/shell/app/url_router.h"
#include "vantorel/shell/routes/vantorel_url.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/shell/window/placeholder_screens.h"
#include "vantorel/state/bylaw/bylaw_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace vantorel {

namespace {

constexpr const char* kAppId = "com.zephraai.Vantorel";
// How long the end, once the quit's files are written, waits for the hub's
// pool, and then for another write under way, before the process ends
// anyway.
constexpr std::chrono::milliseconds kWritesLandBudget{50};
// How long the end waits for the quit handoff's writer: its briefs' budget
// and room to write. A writer still going then is abandoned; every file it
// writes is replaced whole.
constexpr std::chrono::milliseconds kQuitHandoffWait =
    AutoHandoffDriver::kQuitHarvestBudget + std::chrono::milliseconds(1000);

// The build after the version, as the settings' version line names it.
QString buildSuffix() {
    const std::optional<std::string> build = applicationBuildVersion();
    return build ? QString(" (%1)").arg(QString::fromStdString(*build)) : QString();
}

QIcon applicationIcon() {
    QIcon themed = QIcon::fromTheme(kAppId);
    if (!themed.isNull()) return themed;
    return qevkitui::symbolIcon("sparkles", qevkit::plateTop(qevkit::VantorAccent::vantorel), 64);
}

// Language and tone from the shared files, so every program on the kit
// speaks alike.
void applyLanguageAndTone(const qevkit::AppPaths& paths) {
    std::vector<std::string> preferred;
    for (const QString& language : QLocale::system().uiLanguages()) preferred.push_back(language.toStdString());
    qevkit::L10n::shared().setLocale(
        qevkit::SharedLanguage::inSupportFolder(paths.supportFolder).resolvedLocale(preferred));
    qevkit::L10n::shared().setTone(qevkit::SharedTone::inSupportFolder(paths.supportFolder).chosen());
    qevkit::L10n::shared().setReservedNames(qevkit::ZephraAIBrandNames::reservedForAssistant());
}

// A window that opens once and is brought forward afterwards.
class SingleWindow {
public:
    explicit SingleWindow(std::function<QWidget*()> make) : make_(std::move(make)) {}
    void open() {
        if (!window_) window_.reset(make_());
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    // Destroys the window, if it was made.
    void reset() { window_.reset(); }

private:
    std::function<QWidget*()> make_;
    std::unique_ptr<QWidget> window_;
};

// The settings window: one at a time, deleted when it closes.
class SettingsWindowHolder {
public:
    explicit SettingsWindowHolder(std::function<QWidget*()> make) : make_(std::move(make)) {}
    ~SettingsWindowHolder() { delete window_.data(); }
    void open() {
        if (!window_) {
            window_ = make_();
            window_->setAttribute(Qt::WA_DeleteOnClose);
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

private:
    std::function<QWidget*()> make_;
    QPointer<QWidget> window_;
};

}  // namespace

int runApplication(int argc, char** argv) {
    // The help and the version are printed without a window system, so
    // they answer on a console too.
    if (asksOnlyToPrint(argc, argv)) {
        QCoreApplication printer(argc, argv);
        const CommandLine line = readCommandLine(QCoreApplication::arguments(), VANTOREL_VERSION + buildSuffix());
        std::fputs(line.text.toUtf8() + "\n", line.action == CommandLine::Action::refuse ? stderr : stdout);
        return line.action == CommandLine::Action::refuse ? 2 : 0;
    }
    EarlyStartWork earlyWork;
    QApplication app(argc, argv);
    earlyWork.qtStarted();
    // However the start ends (a link handed to the running program returns
    // at once), the early work, which reads Qt's plugins, is over before
    // the QApplication goes.
    const auto earlyWorkOver = qScopeGuard([&earlyWork] { earlyWork.wait(); });
    QApplication::setApplicationName("Vantorel");
    QApplication::setApplicationVersion(VANTOREL_VERSION);
    QApplication::setDesktopFileName(kAppId);
    // Quit signals are taken from the start: one that comes while the rest is
    // still being made waits in the pipe and quits cleanly once the loop runs,
    // instead of ending the process with the heartbeat still marked running.
    SignalPipe signalPipe;
    QObject::connect(&signalPipe, &SignalPipe::received, &app, [] { QApplication::quit(); });

    const CommandLine commandLine = readCommandLine(QApplication::arguments(), VANTOREL_VERSION + buildSuffix());
    if (commandLine.action == CommandLine::Action::refuse) {
        std::fputs(commandLine.text.toUtf8() + "\n", stderr);
        return 2;
    }
    const QStringList& links = commandLine.links;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const SingleInstance::Claimed claimed = SingleInstance::claim(bus, links);
    switch (claimed.claim) {
        case SingleInstance::Claim::forwarded: return 0;
        case SingleInstance::Claim::unreachable:
            std::fputs(
                (SingleInstance::handOffFailure(links, SingleInstance::kHandOffWait, claimed.why) + "\n").toUtf8(),
                stderr);
            return 1;
        case SingleInstance::Claim::primary:
        case SingleInstance::Claim::noBus: break;
    }

    // The build freshness probe's launch snapshot comes first, while the
    // file at our own path is surely the one being run.
    static qevkit::RunningBuildProbe buildProbe({VANTOREL_VERSION, applicationBuildVersion()});
    buildProbe.captureLaunchSnapshot(std::chrono::system_clock::now());

    const qevkit::AppPaths paths =
        qevkit::AppPaths::fromProcessEnvironment(QApplication::applicationDirPath().toStdString());
    // Said once: every write below such a folder fails, for this reason.
    for (const std::string& refused : paths.refusedLinks) qevkit::Log::application("paths").error(refused);
    qevkit::SystemClock clock;
    qevkit::FileDefaults defaults(paths.defaultsFile, clock);
    applyLanguageAndTone(paths);
    qevkitui::ActiveAppearance::shared().setForced(qevkit::AppearanceSetting::forcedAppearance(defaults));
    qevkitui::ActiveAppearance::shared().followDesktop();

    // The review configuration takes the shared settings over, once moving
    // the older stored configuration into them.
    qevkit::QevConfigService qevConfig(defaults, paths.home);
    qevConfig.adoptSharedSettings(qevkit::SharedSettings::inSupportFolder(paths.supportFolder), kAppId, true);
    QtScheduler scheduler;
    // The assistant's name in every text and in its voice's lexicon, from the
    // shared settings and followed as they change; one answer length for
    // every view, read again whenever the application comes to the front.
    const auto ivuShared =
        std::make_shared<const qevkit::SharedSettings>(qevkit::SharedSettings::inSupportFolder(paths.supportFolder));
    const auto ivuLexicon = std::make_shared<ivukit::IvuLexicon>();
    ivukit::IvuNameSync ivuNames(ivuShared, qevkit::L10n::shared(), ivuLexicon,
                                 [&scheduler](std::function<void()> work) { scheduler.post(std::move(work)); });
    ivuNames.start();
    const auto ivuLength = std::make_shared<ivukit::IvuLengthModel>(ivuShared, qevkit::QevConfigStore::writer());
    // How the previous run ended, before anything else of this run starts:
    // the first heartbeat, its timer, and crash recovery when it did not
    // end cleanly.
    ContinuityLaunch continuity({paths.supportFolder,
                                 defaults,
                                 std::make_shared<qevkit::SystemClock>(),
                                 scheduler,
                                 qevkit::LaunchProbes::system(),
                                 VANTOREL_VERSION,
                                 {},
                                 {}});
    const qevkit::ContinuityVerdict verdict = continuity.launch();
    // Review banners go to the desktop's notification server.
    DesktopNotifications notifications(bus, normalizeDeepLink);
    // The agents' files are written on a thread of their own; it outlives the hub.
    AgentPlatformWrites platformWrites;
    HubContext hub{paths, defaults, qevConfig, scheduler};
    hub.build = applicationBuildStamp(VANTOREL_VERSION);
    {
        std::error_code noFolder;
        hub.currentDirectory = std::filesystem::current_path(noFolder).string();
    }
    // Each review banner posted, and each new lane-bus message, reaches the
    // assistant through its switchboard.
    installReviewNotifyDrain(hub.neighbours, notifications, paths.supportFolder, hub.clock, normalizeDeepLink,
                             ivuDropHandOver(IvuHost::process()));
    installLaneBusBanners(hub.neighbours, notifications, paths.supportFolder, hub.clock);
    tellIvuHostOfLaneMessages(hub.neighbours, IvuHost::process());
    installDirectives(hub.neighbours, paths, notifications, hub.clock);
    installSessionInbox(hub.neighbours, qevkit::QevSessionInject::Places::of(paths), hub.clock, agentPlatformSurfaces(),
                        &platformWrites);
    // New findings go to the team of the configured endpoint; the export
    // reads this device's enrolments. The configuration is the hub's.
    AppState* teamCloudState = nullptr;
    installTeamCloud(hub.neighbours, TeamCloudServices::system(), [&teamCloudState] {
        return teamCloudState ? teamCloudState->config().teamCloudEndpoint() : std::string();
    });
    // The notes vault, recompiled after each review refresh that is still
    // the newest; it reads the hub's decisions and the bylaw's reach.
    NotesVault notesVault({paths, defaults, scheduler, hub.clock, true});
    installNotesVault(hub.neighbours, notesVault);
    // The review run sets up self-tracking first; the hub is there by then.
    AppState* selfTracked = nullptr;
    hub.neighbours.ensureSelfTracking = [&selfTracked](std::function<void()> then) {
        if (!selfTracked) return then();
        selfTracked->ensureSelfTracking([then = std::move(then)](const auto&) { then(); });
    };
    AppState appState(hub);
    selfTracked = &appState;
    teamCloudState = &appState;
    notesVault.sources().decisions = [&appState] { return appState.decisions().registry().decisions; };
    notesVault.sources().lawKey = [&appState] {
        const auto& reach = appState.bylaw().reach();
        return qevkit::IvuVaultBridge::lawKey(reach.ok, reach.need);
    };
    appState.crashRecovery().setLaunchVerdict(CrashRecoveryState::fromContinuity(verdict));
    // The marker's reset is written with the beats, which the clean quit
    // waits for before it sets the marker again.
    appState.crashRecovery().setMarkerResetRunner(
        [&continuity](std::function<void()> reset) { continuity.runWithBeats(std::move(reset)); });
    // The bylaw's drift watcher, once the notification server is there: a
    // sweep now, then every five minutes, each on the worker pool.
    const std::unique_ptr<qevkit::BylawDriftWatcher> bylawDrift = makeBylawDriftWatcher(
        {scheduler, appState.workers(), defaults, appState.bylawStore(), notifications, paths.supportFolder});
    bylawDrift->startWatching(qevkit::BylawDriftAlerts::kInterval);
    // The updater's due test a minute from now and hourly (this build's
    // channel decides whether a check is ever made), and usage signals'
    // daily step, which sends nothing without the user's yes.
    AppUpdateService appUpdate(paths, defaults, clock, scheduler, QApplication::applicationFilePath().toStdString());
    appUpdate.start();
    UsageSignalsService usageSignals(paths, clock, scheduler);
    usageSignals.startDaily();
    NavigationState& navigation = appState.navigation();
    ApplicationStateBridge state(appState);
    // The crew is read on the pool from the start, so the owner lines of a
    // review card opened later have it.
    VLCrew::shared(appState);
    TrayPresence* trayPresence = nullptr;
    ShellContext shellContext{navigation, state, appState.crashRecovery(), defaults};
    // The crew lens meets the oracle in the first-run flow, made below.
    std::function<void()> reopenCrewScene;
    // The findings destination, with the review console as its review pane.
    shellContext.makeScreen = [&](SidebarItem destination) -> QWidget* {
        if (destination == SidebarItem::bylaw) return makeBylawDestination(appState);
        if (destination == SidebarItem::decisions) return makeDecisionsDestination(appState);
        if (destination == SidebarItem::overview) return makeOverviewDestination(appState);
        if (destination == SidebarItem::team)
            return makeTeamDestination(appState, [&reopenCrewScene] {
                if (reopenCrewScene) reopenCrewScene();
            });
        if (destination != SidebarItem::findings) return nullptr;
        return makeFindingsDestination(appState);
    };
    // Without a tray host the toolbar opens the tray popup.
    if (!TrayPresence::available())
        shellContext.openFleetGlance = [&trayPresence](QWidget* anchor) {
            if (trayPresence) trayPresence->showPopover(anchor->mapToGlobal(QPoint(0, anchor->height())));
        };
    shellContext.surfaceHealthSheet = [&](QWidget* parent) -> QDialog* {
        return presentSurfaceHealthSheet(parent, appState.harness(), appState.live(), paths.home,
                                         [&] { appState.refreshHarnessInventory(); });
    };
    // The usage-signals consent banner along the bottom of the window, shown
    // until the user answers; its viewer shows the exact bytes that would go.
    SignalsViewBinding signalsViews(
        usageSignals.model(),
        usageSignals.reachesService() ? qevkit::SignalsReach::service : qevkit::SignalsReach::nowhere,
        [&usageSignals](std::function<void()> work) { usageSignals.workers().post(std::move(work)); });
    shellContext.bottomBanner = [&signalsViews](QWidget* parent) -> QWidget* {
        auto* banner = new SignalsConsentBanner(parent);
        signalsViews.bind(*banner);
        // The banner's own button: the settings window's privacy section opens its own viewer.
        QObject::connect(banner, &SignalsConsentBanner::seeRequested, banner, [&signalsViews, banner] {
            auto* viewer = new SignalsBatchViewer(banner->window());
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            signalsViews.bind(*viewer);
            viewer->open();
        });
        return banner;
    };
    signalsViews.load();
    // The first-run flow over the main window: on a first run (or one left
    // half-way) at start-up, and from the menu at any time after.
    OnboardingAppSide* onboarding = nullptr;
    shellContext.openWelcome = [&onboarding] {
        if (onboarding) onboarding->reopenFromMenu();
    };
    // The updater's menu command: the settings window on General, then a check.
    SettingsWindowHolder* settingsWindow = nullptr;
    shellContext.checkForUpdates = [&settingsWindow, &appUpdate] {
        checkForUpdatesFromMenu(
            [&settingsWindow] {
                if (settingsWindow) settingsWindow->open();
            },
            appUpdate.updater());
    };
    // Nothing before the window icon and the main window draws or measures
    // a font: the early work has had until here.
    earlyWork.wait();
    QApplication::setWindowIcon(applicationIcon());
    MainWindowView window(shellContext);
    OnboardingAppSide onboardingSide(appState, &window,
                                     {[&signalsViews]() -> QWidget* {
                                          auto* line = new SignalsOnboardingLine;
                                          signalsViews.bind(*line);
                                          return line;
                                      },
                                      {}},
                                     {[] { return IvuConsoleLauncher::process().shared(); }, {}});
    onboarding = &onboardingSide;
    reopenCrewScene = [&onboardingSide] { onboardingSide.model().reopen(qevkit::onboarding::OnboardingScene::crew); };
    // The main window's start sets the application's own repository up for review.
    QObject::connect(
        &window, &MainWindowView::firstShown, &appState, [&] { appState.ensureSelfTracking(); }, Qt::QueuedConnection);

    // The settings window, made afresh after each close so its notes are
    // forgotten; a tab request names the tab it opens on.
    SettingsContext settingsContext{appState, SettingsPlatform::system(), [] { return buildProbe.currentReading(); }};
    settingsContext.hosted =
        hostedSettings({appState, appUpdate, notesVault, signalsViews, defaults, clock, ivuLength});
    SettingsWindowHolder settings([&settingsContext] { return new SettingsWindow(settingsContext); });
    settingsWindow = &settings;
    // The assistant window: the console's view once it has started.
    const std::string ivuPrefix = qevkit::InstallLayout::configured().prefixOf(
        QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString());
    IvuConsoleWindowParts ivuWindowParts;
    ivuWindowParts.console = [] { return IvuConsoleLauncher::process().shared(); };
    ivuWindowParts.openSettings = [&settings] { settings.open(); };
    ivuWindowParts.openEngineSettings = [&settings] {
        SettingsTabRequest::shared().send(qevkit::SettingsTab::zephraai);
        settings.open();
    };
    // The composer names the engine the assistant's pick holds now.
    ivuWindowParts.footnote = [ivuShared] {
        return QString::fromStdString(ivuConsoleFootnote(ivuShared->zephraai().ivu, qevkit::L10n::shared()));
    };
    ivuWindowParts.sheets = ivuConsoleLiveSheets({ivuWindowParts.console, [&notesVault] { return notesVault.root(); },
                                                  qevkit::DirectiveBoard::liveBusRoot(paths.home), ivuLength, ivuShared,
                                                  ivuLexicon, qevkit::QevConfigStore::writer(), nullptr});
    SingleWindow assistant([&ivuWindowParts] { return new IvuConsoleWindow(ivuWindowParts); });
    QObject::connect(&window, &MainWindowView::settingsWindowRequested, &window, [&] { settings.open(); });
    QObject::connect(&window, &MainWindowView::assistantWindowRequested, &window, [&] { assistant.open(); });
    // The in-process summons, from links and the assistant's own actions.
    QObject::connect(&IvuHost::process(), &IvuHost::summoned, &window, [&] { assistant.open(); });
    // Shift+Ctrl+M in every window: the microphone's button.
    IvuMicShortcut micShortcut([] {
        if (IvuConsole* console = IvuConsoleLauncher::process().shared()) console->toggleMic();
    });

    // The assistant's console, once the main window is up: its parts are made
    // on the GUI thread, its reads on the worker pool. The application's
    // state is attached to it once.
    auto ivuContext =
        std::make_shared<IvuLiveContext>(paths.home, loginName(), IvuLiveContext::crewIn(paths.supportFolder));
    feedIvuLiveContext(appState, ivuContext);
    IvuConsoleLauncher::process().offer(&appState,
                                        [&] { return ivuConsoleAttachment(appState, [&] { window.bringForward(); }); });
    const std::shared_ptr<qevkit::Scheduler> guiScheduler(&scheduler, [](qevkit::Scheduler*) {});
    // The places the assistant names open through the findings' opening.
    ivuWindowParts.opener = ivuConsolePlaceOpener(appState, ivuContext, guiScheduler);
    // The engine form reads each project's review state from the same facts.
    settingsContext.hosted.engineStateWords = ivuEngineStateWords(ivuContext);
    WorkerPool ivuWorkers(2);
    IvuConsoleAssembly ivuAssembly;
    QObject::connect(
        &window, &MainWindowView::firstShown, &appState,
        [&] {
            IvuConsoleLauncher::process().launch([&] {
                ivuAssembly = IvuConsoleAssembly::make(
                    {paths.home, paths.supportFolder, ivuPrefix, guiScheduler,
                     [&ivuWorkers](std::function<void()> task) { ivuWorkers.post(std::move(task)); }, ivuContext,
                     ivuLexicon});
                return std::move(ivuAssembly.console);
            });
            // The orb's chat at the orb, over the same parts as the window.
            if (IvuConsole* console = IvuConsoleLauncher::process().shared())
                console->setOrbChat(
                    [&ivuWindowParts, console]() -> QWidget* { return makeIvuOrbChat(*console, ivuWindowParts); });
            // The first-run flow opens once the console has been launched, so
            // it reaches the assistant.
            onboardingSide.presentAtLaunch();
        },
        Qt::QueuedConnection);
    QObject::connect(&window, &MainWindowView::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);

    QObject::connect(&notifications, &DesktopNotifications::openRequested, &window,
                     [&](const std::string& route) { window.openOnDeepLink(route); });
    // Coming to the front means every alert has been seen.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive) return;
        qevkit::NotificationDesk::shared(paths.supportFolder)->resetUnseenAlerts();
        // The answer length may have been changed by a sibling tool meanwhile.
        ivuLength->reload();
    });

    UrlRouter router([&](const std::optional<std::string>& link) { window.openOnDeepLink(link); },
                     [] { IvuHost::process().summon(); });
    ApplicationService application([&] { window.bringForward(); },
                                   [&](const QStringList& uris) { router.handleOpen(uris); });
    ShellService shell(
        [&] { return QString::fromStdString(std::string(qevkit::rawValue(navigation.shownDestination()))); });
    if (bus.isConnected()) exportServices(bus, &application, &shell);

    MenubarPopover::Actions popoverActions;
    popoverActions.openMain = [&](std::optional<SidebarItem> destination) {
        if (destination) navigation.setSidebarSelection(*destination);
        window.bringForward();
    };
    popoverActions.openSettings = [&] { settings.open(); };
    popoverActions.profileMenu = [&](QWidget* parent) -> QWidget* {
        return new ProfileMenu({appState, [&] { settings.open(); }}, parent);
    };
    popoverActions.openAssistant = [] { IvuHost::process().summon(); };
    popoverActions.quit = [] { QApplication::quit(); };
    popoverActions.checkEnvironment = [&] { state.checkEnvironment(); };
    popoverActions.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    popoverActions.copyLatestHandoff = [&] {
        const std::optional<std::string> text = appState.crashRecovery().textToCopy();
        if (!text || text->empty()) return false;
        QApplication::clipboard()->setText(QString::fromStdString(*text));
        return true;
    };
    popoverActions.writeHandoffNow = [&] { appState.maybeAutoHandoff("manual"); };
    popoverActions.spendChip = [] { return spendChipFace(AccountsSpendModel::shared().chip()); };
    // A reading lands with its time after `loading` changed: the chip's text
    // and age are both new by then.
    popoverActions.followSpend = [](QObject* receiver, std::function<void()> changed) {
        QObject::connect(&AccountsSpendModel::shared(), &AccountsSpendModel::loadingChanged, receiver,
                         [changed = std::move(changed)] { changed(); });
    };
    TrayPresence tray(
        appState, popoverActions, [&] { window.bringForward(); }, [] { QApplication::quit(); });
    trayPresence = &tray;
    // Closing the main window leaves the application running only while its
    // tray status is there to come back through.
    auto quitOnClose = [&tray, &appState] {
        QApplication::setQuitOnLastWindowClosed(!tray.isShown() || !appState.config().showMenuBarStatus());
    };
    quitOnClose();
    QObject::connect(&appState.configuration(), &ConfigurationState::configChanged, &app, quitOnClose);
    // The clean-quit beat is on disk before anything else runs at the end;
    // then the quit handoff, which also leaves the clean-quit marker.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        continuity.markCleanQuit();
        // The assistant's window goes before the console it shows, and the
        // console before the parts it holds.
        assistant.reset();
        IvuConsoleLauncher::process().end();
        // Banners still unanswered keep no drain from ending.
        notifications.shutDown();
        // Its files are made and written on a thread of their own while
        // the quit goes on; the process waits for them at its end.
        appState.autoHandoff().startQuitHandoff();
        // The reviews and what is kept with them are not freed one by one
        // on the way out: the process hands their memory back whole.
        appState.keepLargeStateIn(keepToProcessEnd);
    });

    if (qEnvironmentVariableIsSet("VANTOREL_QUIT_AFTER_SHOWN")) {
        QObject::connect(&window, &MainWindowView::firstPainted, &app, [] {
            std::fputs("vantorel: main window painted\n", stdout);
            std::fflush(stdout);
        });
        QObject::connect(
            &window, &MainWindowView::firstShown, &app,
            [] {
                std::fputs("vantorel: main window shown\n", stdout);
                std::fflush(stdout);
                QApplication::quit();
            },
            Qt::QueuedConnection);
    }
    window.show();
    if (!links.isEmpty()) router.handleOpen(links);
    const int code = QApplication::exec();
    if (!appState.autoHandoff().finishQuitHandoff(std::chrono::steady_clock::now() + kQuitHandoffWait)) {
        // A writer still going may be using what the teardown would free:
        // the process ends here. Each file it writes is replaced whole.
        std::fflush(nullptr);
        ::_exit(code);
    }
    // The quit's files are written (the clean-quit marker, the handoff, the
    // window's place). What was queued on the hub's pool before the quit,
    // a save asked for just before it among them, gets a short while to run,
    // as the teardown gave it; then the process ends once no other write is
    // under way, without the teardown, and work still on the pools, such as
    // a start-up scan of a large record, is abandoned.
    appState.workers().waitForDone(kWritesLandBudget);
    endProcessOnceWritesLand(kWritesLandBudget, code);
}

}  // namespace vantorel
