#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QWidget>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "vantorel/screens/menubar/popover_model.h"
#include "vantorel/screens/menubar/project_rows.h"
#include "vantorel/services/workers/in_place.h"
#include "vantorel/state/navigation/sidebar_item.h"

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;
class QUrl;

namespace qevkitui {
class VantorIconButton;
}

namespace vantorel {

class AppState;
class LiveView;

// The tray popup: a header of actions, the projects worst standing first
// with the tab picker, the live, session-history or audit tab, and the
// fleet health card. Every way into the main window routes there and brings
// the application forward. Coming on screen, it checks the environment,
// starts the live and review loops (each refuses a second start) and looks
// for the projects again whenever the watch roots change.
//
// Object names: "menubar-popover"; "menubar-header" with "menubar-refresh",
// "menubar-assistant", "menubar-settings" and "menubar-more"; "menubar-open-
// overview"; "menubar-projects-not-read", "menubar-projects" (one
// "menubar-project-<folder>" per row) or "menubar-projects-reading";
// "menubar-no-review-set-up"; "menubar-tabs" with "menubar-tab-live",
// "menubar-tab-kestrune", "menubar-tab-audit"; "menubar-tab-content";
// "menubar-health" with "menubar-chip-bylaw", "menubar-chip-worst",
// "menubar-chip-enrolment" and "menubar-chip-spend".
class MenubarPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 520;
    // The project rows are made in place up to this many reviews.
    static constexpr std::size_t kReviewsReadInPlace = kReviewsMadeInPlace;

    struct Actions {
        // Selects the destination (none: keep the one chosen), opens the main
        // window and brings the application forward.
        std::function<void(std::optional<SidebarItem>)> openMain;
        std::function<void()> openSettings;
        // The header's profile menu, made by the host; none: no menu.
        std::function<QWidget*(QWidget* parent)> profileMenu;
        std::function<void()> openAssistant;
        std::function<void()> quit;
        std::function<void()> checkEnvironment;
        // Opens a web address in the browser.
        std::function<void(const QUrl&)> openUrl;
        // The continuity's handoff actions; absent ones are left out of the menu.
        std::function<bool()> copyLatestHandoff;
        std::function<void()> writeHandoffNow;
        // The spend model's chip; none while spend was not read.
        std::function<std::optional<SpendChipFace>()> spendChip;
        // Calls `changed` whenever the spend chip may read differently, for
        // as long as `receiver` lives; the popover follows it while shown.
        std::function<void(QObject* receiver, std::function<void()> changed)> followSpend;
        // Finds the project folders; none: the real file system.
        std::function<std::vector<qevkit::DiscoveredProject>(const std::string& home,
                                                             const std::vector<std::string>& watchRoots)>
            discover;
    };

    MenubarPopover(AppState& state, Actions actions, QWidget* parent = nullptr);
    ~MenubarPopover() override;

    const PopoverModel& model() const { return model_; }
    // The thread that made the project rows on show.
    std::thread::id rowsMadeOn() const { return rowsMadeOn_; }
    bool discoveryRan() const { return discoveryRan_; }
    bool isRefreshing() const { return refreshing_; }
    // The fleet console's web address for an endpoint setting; none when it
    // is no http or https address.
    static std::optional<std::string> fleetConsoleUrl(const std::string& endpoint);

    // The header's refresh: the tab on show is reloaded.
    void refresh();
    void openFleetConsoleBrowser();

signals:
    void discoveryFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    QWidget* buildMoreMenuButton();
    void startUp();
    void runDiscovery();
    void rebuildOverview();
    void showOverview(ProjectRows::Reading reading);
    void rebuildFooter();
    void syncTab();
    void onTabChange();
    void openOverview(const std::optional<std::string>& project);

    AppState& state_;
    Actions actions_;
    PopoverModel model_;
    std::vector<qevkit::DiscoveredProject> discovered_;
    std::set<std::string> recordsWaiting_;
    bool discoveryRan_ = false;
    bool refreshing_ = false;
    std::uint64_t discoveryGeneration_ = 0;
    std::uint64_t rowsAsked_ = 0;
    std::thread::id rowsMadeOn_;
    std::shared_ptr<bool> alive_;
    qevkitui::VantorIconButton* refreshButton_ = nullptr;
    QWidget* overview_ = nullptr;
    QVBoxLayout* overviewLayout_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
    QButtonGroup* tabs_ = nullptr;
    QStackedWidget* content_ = nullptr;
    LiveView* live_ = nullptr;
    // Lives while the popover is shown; the spend chip follows the model through it.
    QObject* spendFollow_ = nullptr;
};

}  // namespace vantorel
