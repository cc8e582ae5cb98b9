#include "vantorel/shell/window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/copied_mark.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/shell/banners/banner_stack.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/shell/sidebar/sidebar_view.h"
#include "vantorel/shell/toolbar/board_actions_menu.h"
#include "vantorel/shell/toolbar/status_cluster_view.h"
#include "vantorel/shell/window/menu_commands.h"
#include "vantorel/shell/window/placeholder_screens.h"
#include "vantorel/shell/window/window_title.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/navigation/refresh_plan.h"

namespace vantorel {

using qevkitui::localized;
using qevkitui::qtext;

using qevkit::L10n;
using qevkit::Theme;

namespace {

// The detail's height comes from the window, never from its pages: a stack
// that answered height-for-width would, on every switch, have the column ask
// each page, shown or not, to lay out its text at the column's width.
class DetailStack : public QStackedWidget {
public:
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

    // Shows `page`, repainting the stack whole. Qt's stacked layout turns
    // updates off and on again around a switch, and each turn walks every
    // widget of every page, shown or not; here the stack alone holds its
    // updates meanwhile.
    void turnTo(QWidget* page) {
        const bool hold = updatesEnabled();
        if (hold) setAttribute(Qt::WA_UpdatesDisabled, true);
        setCurrentWidget(page);
        if (hold) {
            setAttribute(Qt::WA_UpdatesDisabled, false);
            update();
        }
    }
};

}  // namespace

MainWindowView::MainWindowView(ShellContext context, QWidget* parent) : QMainWindow(parent), context_(context) {
    setObjectName("main-window");
    // The paint below fills every pixel with an opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &MainWindowView::runStep);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1360, 840);
    restoreKeptGeometry();
    // A clean quit keeps the window's size and place for the next start.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowView::keepGeometry);

    MenuCommands::Handlers handlers;
    handlers.refresh = [this] { refresh(); };
    handlers.showMain = [this] { bringForward(); };
    handlers.openAssistant = [this] { emit assistantWindowRequested(); };
    handlers.showSurfaceHealth = [this] {
        if (context_.surfaceHealthSheet) {
            context_.surfaceHealthSheet(this);
            return;
        }
        QDialog* sheet = makeSurfaceHealthSheet(this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
    handlers.copyDiagnostics = [this] { copyDiagnostics(); };
    handlers.quit = [this] { emit quitRequested(); };
    handlers.openSettings = [this] { context_.navigation.setPendingSettingsWindow(true); };
    handlers.openWelcome = context_.openWelcome;
    handlers.checkForUpdates = context_.checkForUpdates;
    menus_ = new MenuCommands(menuBar(), context_.navigation, context_.state, handlers, this);

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new SidebarView(context_.navigation, context_.state);
    sidebar_->setFixedWidth(236);
    row->addWidget(sidebar_);

    auto* column = new QWidget;
    column->setObjectName("detail-column");
    column->setMinimumWidth(860);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    BannerActions actions;
    actions.copyLatestHandoff = [this] { return copyLatestHandoff(); };
    actions.revealLatestHandoff = [this] { revealLatestHandoff(); };
    actions.closeRecoveries = [this] { context_.recovery.closeRecoveries(); };
    banners_ = new BannerStack(context_.state, context_.navigation, context_.recovery, actions);
    columnLayout->addWidget(banners_);
    detail_ = new DetailStack;
    detail_->setObjectName("detail");
    columnLayout->addWidget(detail_, 1);
    if (context_.bottomBanner) {
        // Held at the left by a stretch, not by alignment: an aligned item
        // gets the height its words need at the column's width, not its own,
        // and a banner narrower than the column then cuts its last lines.
        auto* host = new QWidget(column);
        host->setObjectName("bottom-banner-host");
        if (QWidget* banner = context_.bottomBanner(host)) {
            auto* hostRow = new QHBoxLayout(host);
            hostRow->setContentsMargins(0, 0, 0, 0);
            hostRow->addWidget(banner, 1);
            hostRow->addStretch(0);
            columnLayout->addWidget(host);
        } else {
            delete host;
        }
    }
    row->addWidget(column, 1);
    setCentralWidget(central);

    buildToolbar();

    connect(&context_.navigation, &NavigationState::sidebarSelectionChanged, this, &MainWindowView::syncDestination);
    connect(&context_.navigation, &NavigationState::pendingSettingsWindowChanged, this,
            &MainWindowView::serveSettingsRequest);
    connect(&context_.state, &StateBridge::statusChanged, this, &MainWindowView::syncTitle);
    syncDestination();
}

MainWindowView::~MainWindowView() {
    // A screen made but not yet placed in the detail has no parent to end it.
    for (auto& [item, screen] : screens_)
        if (!screen->parent()) delete screen;
}

void MainWindowView::buildToolbar() {
    QToolBar* bar = addToolBar(localized("vl.window.boardActions"));
    toolbar_ = bar;
    bar->setAutoFillBackground(true);
    bar->setObjectName("main-toolbar");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    QAction* refresh = menus_->refreshAction();
    refresh->setToolTip(localized("vl.window.refreshHelp"));
    bar->addAction(refresh);
    bar->widgetForAction(refresh)->setObjectName("toolbar-refresh");
    // Says that a refresh runs, beside the control that started it.
    refreshingLabel_ = new qevkitui::KitText(localized("vl.common.refreshing") + QString(QChar(0x2026)));
    refreshingLabel_->setObjectName("toolbar-refreshing");
    refreshingLabel_->setFont(qevkitui::kitFont(Theme::monoSmall));
    refreshingLabel_->setColor(Theme::vantorMuted);
    refreshingAction_ = bar->addWidget(refreshingLabel_);
    refreshingAction_->setVisible(false);

    boardButton_ = new QToolButton;
    boardButton_->setObjectName("toolbar-board-actions");
    boardButton_->setPopupMode(QToolButton::InstantPopup);
    boardButton_->setStyleSheet("QToolButton::menu-indicator { image: none; }");
    boardButton_->setMenu(new BoardActionsMenu(context_.navigation, boardButton_));
    bar->addWidget(boardButton_);

    QAction* assistant = menus_->assistantAction();
    assistant->setToolTip(localized("vl.ivu.panel.toolbarHelp"));
    bar->addAction(assistant);
    bar->widgetForAction(assistant)->setObjectName("toolbar-assistant");

    if (context_.openFleetGlance) {
        glanceButton_ = new QToolButton;
        glanceButton_->setObjectName("toolbar-fleet-glance");
        glanceButton_->setToolTip(localized("vl.menubar.fleetGlanceHelp"));
        glanceButton_->setAccessibleName(localized("vl.menubar.fleetGlance"));
        connect(glanceButton_, &QToolButton::clicked, this, [this] { context_.openFleetGlance(glanceButton_); });
        bar->addWidget(glanceButton_);
    }

    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    status_ = new StatusClusterView(context_.state);
    bar->addWidget(status_);
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this,
            &MainWindowView::paintToolbar);
    paintToolbar();
}

// Icons and background in the appearance on show.
void MainWindowView::paintToolbar() {
    QPalette palette = toolbar_->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(Theme::vantorPanelElevated));
    toolbar_->setPalette(palette);
    menus_->refreshAction()->setIcon(qevkitui::symbolIcon("arrow.clockwise", qevkit::SystemColor::label));
    boardButton_->setIcon(qevkitui::symbolIcon("ellipsis.circle", qevkit::SystemColor::label));
    menus_->assistantAction()->setIcon(qevkitui::symbolIcon("sparkles", qevkit::SystemColor::label));
    if (glanceButton_)
        glanceButton_->setIcon(qevkitui::symbolIcon("square.stack.3d.up.fill", qevkit::SystemColor::label));
}

QWidget* MainWindowView::currentScreen() const {
    // Asked for before the first frame: the destination is made now.
    if (destinationDeferred_) const_cast<MainWindowView*>(this)->showDestination();
    return detail_->currentWidget();
}

// A destination's screen, made the first time it is asked for; it joins the
// detail when it is first shown.
QWidget* MainWindowView::screenFor(SidebarItem destination) {
    auto it = screens_.find(destination);
    if (it == screens_.end()) {
        QWidget* screen = context_.makeScreen ? context_.makeScreen(destination) : nullptr;
        it = screens_.emplace(destination, screen ? screen : makeDestinationScreen(destination)).first;
    }
    return it->second;
}

// Makes the destination on show in one turn and shows it in a later one.
void MainWindowView::queueDestination() {
    queueStep([this] {
        if (destinationDeferred_) prepareDestination();
    });
    queueStep([this] {
        if (destinationDeferred_) showDestination();
    });
}

// Makes the destination on show and, still hidden, polishes it and lays it
// out at the detail's size, so the turn that shows it only paints.
void MainWindowView::prepareDestination() {
    QWidget* screen = screenFor(context_.navigation.shownDestination());
    // The detail's first page is shown as it joins: it waits for its turn.
    if (detail_->count() == 0 || detail_->indexOf(screen) >= 0) return;
    detail_->addWidget(screen);
    screen->ensurePolished();
    screen->setGeometry(detail_->contentsRect());
    if (QLayout* layout = screen->layout()) layout->activate();
}

// The destination on show into the detail.
void MainWindowView::showDestination() {
    destinationDeferred_ = false;
    QWidget* screen = screenFor(context_.navigation.shownDestination());
    if (detail_->indexOf(screen) < 0) detail_->addWidget(screen);
    static_cast<DetailStack*>(detail_)->turnTo(screen);
}

void MainWindowView::syncDestination() {
    const SidebarItem shown = context_.navigation.shownDestination();
    // Until the window's first frame is painted the destination waits: the
    // frame comes first, the destination in a later turn of the event loop.
    // A destination not made yet is made in one turn and shown in a later
    // one, so neither turn holds the switch past a frame.
    if (!painted_) {
        destinationDeferred_ = true;
    } else if (screens_.contains(shown)) {
        showDestination();
    } else {
        destinationDeferred_ = true;
        queueDestination();
    }
    const QString title = qtext(vantorel::title(shown));
    boardButton_->setToolTip(localized("vl.window.boardActionsHelp", {{"destination", title.toStdString()}}));
    boardButton_->setAccessibleName(localized("vl.window.boardActionsLabel", {{"destination", title.toStdString()}}));
    syncTitle();
}

void MainWindowView::syncTitle() {
    const SidebarItem shown = context_.navigation.shownDestination();
    setWindowTitle(responsiveWindowTitle(windowTitleSuffix(shown, qtext(context_.state.titleContext())), shown));
}

void MainWindowView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once the window is on screen, as its content appears. The first time,
    // after its first frame: the start's checks are not in the frame, and a
    // window that is never painted (not exposed) starts a little later.
    if (painted_) {
        queueStep([this] { startUp(); });
        return;
    }
    startUpWaitsForFrame_ = true;
    QTimer::singleShot(kFirstFrameWait, this, [this] { startUpAfterFirstFrame(); });
}

void MainWindowView::startUpAfterFirstFrame() {
    if (!startUpWaitsForFrame_) return;
    startUpWaitsForFrame_ = false;
    queueStep([this] { startUp(); }, true);
}

void MainWindowView::queueStep(std::function<void()> step, bool first) {
    if (first)
        steps_.push_front(std::move(step));
    else
        steps_.push_back(std::move(step));
    if (!stepTimer_->isActive()) stepTimer_->start();
}

// One step a turn: each step is a timer's turn of its own, not a posted
// call that the next posted call follows in the same turn.
void MainWindowView::runStep() {
    if (steps_.empty()) return;
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    if (!steps_.empty() && !stepTimer_->isActive()) stepTimer_->start();
}

// Runs each time the window is shown; the loops refuse a second start, and
// the crash recovery is settled once per process. The environment check
// takes a turn of the event loop of its own.
void MainWindowView::startUp() {
    context_.state.checkEnvironment();
    queueStep([this] { finishStartUp(); }, true);
}

void MainWindowView::finishStartUp() {
    if (!startedOnce_) context_.recovery.evaluate(context_.recovery.verdict());
    context_.state.startLoops();
    if (!context_.defaults.boolean(kDidPresentKey).value_or(false)) {
        context_.defaults.set(kDidPresentKey, true);
        bringForward();
    }
    serveSettingsRequest();
    const bool first = !startedOnce_;
    startedOnce_ = true;
    if (first) emit firstShown();
}

void MainWindowView::hideEvent(QHideEvent* event) {
    keepGeometry();
    QMainWindow::hideEvent(event);
}

void MainWindowView::keepGeometry() { context_.defaults.set(kGeometryKey, saveGeometry().toBase64().toStdString()); }

void MainWindowView::restoreKeptGeometry() {
    const auto kept = context_.defaults.string(kGeometryKey);
    if (!kept || kept->empty()) return;
    // A geometry the window cannot take (another screen, a broken value)
    // leaves the default size.
    restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*kept)));
}

void MainWindowView::serveSettingsRequest() {
    if (!context_.navigation.pendingSettingsWindow()) return;
    context_.navigation.setPendingSettingsWindow(false);
    emit settingsWindowRequested();
}

void MainWindowView::openOnDeepLink(const std::optional<std::string>& link) {
    if (link) {
        context_.navigation.applyDeepLink(link);
        if (auto pane = findingsLanding(link, context_.navigation.sidebarSelection())) {
            context_.navigation.setResearchLens(ResearchLens::evidence);
            context_.navigation.setFindingsPane(*pane);
        }
    } else {
        context_.navigation.applyMenubarOpenIntent();
    }
    bringForward();
}

void MainWindowView::bringForward() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindowView::setRefreshing(bool refreshing) {
    refreshing_ = refreshing;
    QAction* action = menus_->refreshAction();
    action->setEnabled(!refreshing);
    action->setText(localized(refreshing ? "vl.common.refreshing" : "vl.app.refresh"));
    action->setToolTip(refreshing ? localized("vl.common.refreshing") + QString(QChar(0x2026))
                                  : localized("vl.window.refreshHelp"));
    refreshingAction_->setVisible(refreshing);
}

void MainWindowView::refresh() {
    if (refreshing_) return;
    setRefreshing(true);
    context_.state.refreshLive(true, [this] {
        const auto plan = desktopRefreshPlan(context_.navigation.sidebarSelection(),
                                             context_.navigation.decisionsPane(), context_.navigation.teamPane());
        runRefreshPlan(
            plan, [this](RefreshStep step, std::function<void()> done) { context_.state.perform(step, done); },
            [this] { setRefreshing(false); });
    });
}

bool MainWindowView::copyLatestHandoff() {
    auto text = context_.recovery.textToCopy();
    if (!text || text->empty()) return false;
    QApplication::clipboard()->setText(qtext(*text));
    return true;
}

// Asks the file manager to show the brief selected; opens its folder when no
// file manager answers on the session bus.
void MainWindowView::revealLatestHandoff() {
    const std::string path = context_.recovery.latestBriefPath();
    if (!QFileInfo(qtext(path)).isFile()) return;
    revealInFileManager(path);
}

// The state's diagnostics report; a state that cannot make one gives a short
// local report: where the window is and what the state knows. The Copied
// mark shows under the Help menu once the clipboard holds the report.
void MainWindowView::copyDiagnostics() {
    // Made on the worker pool where the state can: it reads the keyring.
    QPointer<MainWindowView> self(this);
    const bool started = context_.state.startDiagnosticsReport([self](std::string report) {
        if (self) self->copyReport(qtext(report));
    });
    if (!started) copyReport(diagnosticsReport());
}

void MainWindowView::copyReport(const QString& report) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(report);
    if (clipboard->text() != report) return;
    QMenuBar* bar = menuBar();
    auto* help = bar->findChild<QMenu*>("menu-help");
    qevkitui::showCopiedBeside(*bar, help ? bar->actionGeometry(help->menuAction()) : QRect());
}

QString MainWindowView::diagnosticsReport() const {
    if (std::optional<std::string> report = context_.state.diagnosticsReport()) return qtext(*report);
    const ShellStatus s = context_.state.status();
    const char* env = s.env.kind == qevkit::EnvCheckState::Kind::ready        ? "ready"
                      : s.env.kind == qevkit::EnvCheckState::Kind::notChecked ? "notChecked"
                                                                              : "problem";
    QString report;
    report += "app.version=" + QApplication::applicationVersion() + "\n";
    report += "destination=" + qtext(std::string(qevkit::rawValue(context_.navigation.shownDestination()))) + "\n";
    report += QString("environment=%1\n").arg(env);
    report += QString("live.active=%1\nfindings.unread=%2\nalerts=%3\n")
                  .arg(s.liveActive)
                  .arg(s.unreadFindings)
                  .arg(s.openAlerts);
    return report;
}

void MainWindowView::paintEvent(QPaintEvent* event) {
    const bool firstFrame = !painted_;
    if (firstFrame) {
        painted_ = true;
        // Said once the whole frame is painted, the children after this
        // paint included, and before the start's first step.
        QTimer::singleShot(0, this, [this] { emit firstPainted(); });
        startUpAfterFirstFrame();
        // The destination's screen is made in one turn and placed in a later one.
        if (destinationDeferred_) {
            queueDestination();
        }
    }
    // The window's colour washed with the panel's, the two worked out into
    // one opaque colour: a switch repaints most of the window, and blending
    // the wash over it pixel by pixel cost a pass of its own.
    QPainter p(this);
    p.fillRect(rect(),
               backdrop_.over(palette().color(QPalette::Window), qevkitui::tokenColor(Theme::vantorPanel, 0.25)));
    QMainWindow::paintEvent(event);
}

}  // namespace vantorel
