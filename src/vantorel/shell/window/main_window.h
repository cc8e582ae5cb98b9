#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QMainWindow>

#include "qevkit-ui/kit/flat_wash.h"
#include "vantorel/shell/window/shell_context.h"
#include "vantorel/state/navigation/sidebar_item.h"

class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QAction;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class MenuCommands;
class SidebarView;
class BannerStack;
class StatusClusterView;

// The main window: the sidebar of destinations at the left; at the right the
// banners above the destination on show, under the toolbar; the menu bar.
// It starts the state's loops when first shown, opens the settings window
// when the navigation asks for it, and keeps its minimum size of 1180 by 640.
// Each destination's screen is made the first time it is shown; the first
// one waits for the window's first frame, then is made in one turn of the
// event loop and placed in another (asking for `currentScreen()` before
// then makes it at once). The start-up work after each show (the
// environment check, starting the loops) and the first destination's
// making and placing run one step a turn, so no turn holds two of them.
//
// Object names: "main-window", "main-toolbar" with "toolbar-refresh",
// "toolbar-board-actions", "toolbar-assistant" and "toolbar-status"; while a
// refresh runs, "toolbar-refreshing";
// "sidebar-root"; "top-banners"; "detail" holding "detail-<destination>".
class MainWindowView : public QMainWindow {
    Q_OBJECT
public:
    // Where the window's size and place are kept between runs.
    static constexpr const char* kGeometryKey = "vl.window.geometry.v1";

    static constexpr int kMinimumWidth = 1180;
    static constexpr int kMinimumHeight = 640;
    static constexpr const char* kDidPresentKey = "didPresentDesktopV1";
    // How long the first start waits for the first frame of a window that
    // is not painted (not exposed) before it starts anyway.
    static constexpr std::chrono::milliseconds kFirstFrameWait{250};

    explicit MainWindowView(ShellContext context, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // Brings the window forward on a deep link: the link selects its
    // destination (the findings land on their review pane with the evidence
    // lens); without one, the tray popup's open intent applies.
    void openOnDeepLink(const std::optional<std::string>& link);
    // Shows, raises and activates the window.
    void bringForward();
    // Reloads what the destination on show needs, after a forced live scan.
    void refresh();
    bool isRefreshing() const { return refreshing_; }

    QWidget* currentScreen() const;
    MenuCommands* menus() const { return menus_; }
    SidebarView* sidebar() const { return sidebar_; }

signals:
    void settingsWindowRequested();
    void assistantWindowRequested();
    void quitRequested();
    // The window's first frame is painted, every child in it; once per window.
    void firstPainted();
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepGeometry();
    void restoreKeptGeometry();
    void buildToolbar();
    void paintToolbar();
    void startUp();
    void startUpAfterFirstFrame();
    void finishStartUp();
    // Runs `step` in a later turn of the event loop, after the steps queued
    // before it (`first`: before them).
    void queueStep(std::function<void()> step, bool first = false);
    void runStep();
    QWidget* screenFor(SidebarItem destination);
    void queueDestination();
    void prepareDestination();
    void showDestination();
    void serveSettingsRequest();
    void syncDestination();
    void syncTitle();
    void setRefreshing(bool refreshing);
    void copyDiagnostics();
    void copyReport(const QString& report);
    QString diagnosticsReport() const;
    void revealLatestHandoff();
    bool copyLatestHandoff();

    ShellContext context_;
    MenuCommands* menus_ = nullptr;
    SidebarView* sidebar_ = nullptr;
    BannerStack* banners_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    std::map<SidebarItem, QWidget*> screens_;
    QToolButton* boardButton_ = nullptr;
    QToolButton* glanceButton_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    StatusClusterView* status_ = nullptr;
    bool refreshing_ = false;
    qevkitui::KitText* refreshingLabel_ = nullptr;
    QAction* refreshingAction_ = nullptr;
    bool startedOnce_ = false;
    bool painted_ = false;
    // The panel's wash over the window's colour, filled opaque.
    qevkitui::FlatWash backdrop_;
    bool startUpWaitsForFrame_ = false;
    bool destinationDeferred_ = false;
    std::deque<std::function<void()>> steps_;
    QTimer* stepTimer_ = nullptr;
};

}  // namespace vantorel
