/*
 * Builds and drives the tray popup. It is a fixed-size widget with a header of actions, an
 * overview of watched projects, a tab picker, the scrolling content of the live, history and audit
 * tabs, and a footer of health chips. The overview and footer are rebuilt from a PopoverModel
 * whenever review, team or bylaw state changes or project discovery finishes; the live tab is
 * refed from the live state. Discovery runs on the global thread pool, and row reading runs on the
 * app's workers when there are many reviews; each carries a counter so that only the newest answer
 * is shown. Widgets replaced by a rebuild are retired rather than deleted at once.
 */
#include "vantorel/screens/menubar/menubar_popover.h"
#include "vantorel/screens/overview/overview_widgets.h"
#include "vantorel/state/overview/overview_state.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "qevkit-ui/kit/copied_mark.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/userconfig/config.h"
#include "qevkit/live/board/live_board_model.h"
#include "qevkit/review/judgement/seat_judgement.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/audit/audit_view.h"
#include "vantorel/screens/history/history_list_view.h"
#include "vantorel/screens/live/live_view.h"
#include "vantorel/screens/menubar/project_rows.h"
#include "vantorel/screens/menubar/tab_segment.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/bylaw/bylaw_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// A hairline in the border colour of the appearance on show.
class Hairline : public QWidget {
public:
    // The height is fixed at 1 px so a layout never stretches it; the width follows the layout.
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), qevkitui::tokenColor(Theme::vantorBorder));
    }
};

// Each call makes a new hairline owned by the given parent.
QWidget* divider(QWidget* parent) { return new Hairline(parent); }

// A KitText in the kit font at the given size and weight. The opacity scales the colour and is 1
// by default.
qevkitui::KitText* popoverText(const QString& value, double points, qevkit::FontWeight weight,
                               qevkit::ColorToken colour, QWidget* parent, double opacity = 1) {
    auto* label = new qevkitui::KitText(value, parent);
    label->setFont(qevkitui::kitFont(points, weight));
    label->setColor(colour, opacity);
    return label;
}

// A panel drawn as a rounded rectangle, optionally outlined or dashed.
class Panel : public QWidget {
public:
    Panel(qevkit::ColorToken fill, double fillOpacity, std::optional<qevkit::ColorToken> outline, bool dashed,
          double radius, QWidget* parent)
        : QWidget(parent),
          fill_(fill),
          fillOpacity_(fillOpacity),
          outline_(outline),
          dashed_(dashed),
          radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box is inset by half a pixel so a 1 px outline lands inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        // With a fill opacity of 0 no brush is set, so the new painter's empty brush leaves out
        // the fill, and only the outline, if any, is drawn.
        if (fillOpacity_ > 0) p.setBrush(qevkitui::tokenColor(fill_, fillOpacity_));
        p.drawRoundedRect(box, radius_, radius_);
        if (outline_) {
            QPen pen(qevkitui::tokenColor(*outline_), 1);
            // Dashed outlines use a pattern of 4 on and 3 off, in pen widths.
            if (dashed_) pen.setDashPattern({4, 3});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, radius_, radius_);
        }
    }

private:
    qevkit::ColorToken fill_;
    double fillOpacity_;
    std::optional<qevkit::ColorToken> outline_;
    bool dashed_;
    double radius_;
};

// Wraps content in a flat, borderless, transparent push button, so the whole content is one click
// target.
QPushButton* plainButton(QWidget* content, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QPushButton { border: none; background: transparent; padding: 0; text-align: left; }");
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // A push button sizes itself by its own text: here the content decides.
    button->setMinimumSize(content->sizeHint());
    // The height is fixed at the content's hint, while the width may grow.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

// A widget of the previous render leaves at once (no name lookup finds it)
// and is deleted when control is back in the event loop: it may be the
// button whose click caused the render.
void retire(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Returns the text after the last '/', or the whole path when there is none. For example,
// "/a/b/proj" gives "proj", and a path ending in '/' gives an empty string.
QString lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return qtext(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

MenubarPopover::MenubarPopover(AppState& state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)), alive_(std::make_shared<bool>(true)) {
    setObjectName("menubar-popover");
    // The popover is kWidth by kHeight and is never resized; the tab content scrolls inside
    // whatever space is left.
    setFixedSize(kWidth, kHeight);
    // Whatever takes the user elsewhere closes the popover first, so the
    // window it opens comes forward instead of staying under it.
    auto leaving = [this](auto action) {
        return [this, action = std::move(action)](auto&&... args) {
            hide();
            action(std::forward<decltype(args)>(args)...);
        };
    };
    // Only actions that were given are wrapped. An empty action stays empty, so the later null
    // checks still hold.
    if (actions_.openMain) actions_.openMain = leaving(actions_.openMain);
    if (actions_.openSettings) actions_.openSettings = leaving(actions_.openSettings);
    if (actions_.openAssistant) actions_.openAssistant = leaving(actions_.openAssistant);
    if (actions_.openUrl) actions_.openUrl = leaving(actions_.openUrl);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    layout->addWidget(divider(this));

    overview_ = new QWidget(this);
    overviewLayout_ = new QVBoxLayout(overview_);
    overviewLayout_->setContentsMargins(12, 12, 12, 8);
    overviewLayout_->setSpacing(8);
    layout->addWidget(overview_);

    // The tab picker sits at the end of the overview section; it is built
    // once and moved to the end at each rebuild.
    auto* tabRow = new QWidget(this);
    // The tab row is named so showOverview can find it again among the overview's children.
    tabRow->setObjectName("menubar-tabs");
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 4, 0, 0);
    tabLayout->setSpacing(4);
    tabs_ = new QButtonGroup(this);
    // Button ids are the PopupTab values, so idClicked can cast the id straight back to a tab.
    const std::pair<PopupTab, const char*> segments[] = {
        {PopupTab::live, "Live"}, {PopupTab::kestrune, "Kestrune"}, {PopupTab::audit, "Audit"}};
    for (const auto& [tab, label] : segments) {
        auto* segment = new TabSegment(label, tabRow);
        segment->setObjectName(qtext("menubar-tab-" + std::string(qevkit::rawValue(tab))));
        tabs_->addButton(segment, static_cast<int>(tab));
        tabLayout->addWidget(segment);
    }
    tabLayout->addStretch();
    // The group is exclusive, so checking one segment unchecks the others.
    tabs_->setExclusive(true);
    overviewLayout_->addWidget(tabRow);
    // A click only sets the tab in navigation state. The tabChanged handler below does the
    // switching, so a tab set from elsewhere takes the same path.
    connect(tabs_, &QButtonGroup::idClicked, this,
            [this](int id) { state_.navigation().setTab(static_cast<PopupTab>(id)); });

    // syncTab uses the PopupTab value as the stacked page index too, so the pages must be added in
    // the order of those values.
    content_ = new QStackedWidget(this);
    content_->setObjectName("menubar-tab-content");
    live_ = new LiveView(content_);
    live_->setObjectName("menubar-live");
    content_->addWidget(live_);
    auto* historyTab = new HistoryListView(state_, content_);
    historyTab->setObjectName("menubar-kestrune-tab");
    content_->addWidget(historyTab);
    auto* audit = new AuditView(
        state_.live(), [this] { state_.refreshAudit(); }, content_);
    content_->addWidget(audit);
    // The tab's content scrolls inside what the fixed popup leaves for it,
    // so a long list never squeezes the projects above it.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("menubar-tab-scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area is resizable, so content_ takes the viewport's width; horizontal scrolling
    // is turned off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content_);
    // Both backgrounds are left unfilled, so the panel colour painted in paintEvent shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    layout->addWidget(divider(this));

    footer_ = new QWidget(this);
    footerLayout_ = new QVBoxLayout(footer_);
    footerLayout_->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(footer_);

    // The footer follows the overview's model, once it is made.
    auto rerender = [this] { rebuildOverview(); };
    // relive builds a fresh LiveBoardModel from the live state's sessions, unreadable roots and
    // load kind, stamped with the current time.
    auto relive = [this] {
        // The two load states name the same four cases in the same order.
        const auto load = static_cast<qevkit::LiveLoadState>(state_.live().liveState().kind);
        live_->setModel(qevkit::LiveBoardModel::make(state_.live().liveSessions(), state_.live().liveUnreadableRoots(),
                                                     load, std::chrono::system_clock::now()));
    };
    // Any review, team or bylaw change rebuilds the overview, and with it the footer; live changes
    // only refeed the live tab.
    connect(&state_.reviews(), &ReviewsState::qevReviewsChanged, this, rerender);
    connect(&state_.reviews(), &ReviewsState::qevStatusChanged, this, rerender);
    connect(&state_.reviews(), &ReviewsState::qevSeatVerdictsChanged, this, rerender);
    connect(&state_.team(), &TeamState::vaultChanged, this, rerender);
    connect(&state_.bylaw(), &BylawState::reachChanged, this, rerender);
    connect(&state_.live(), &LiveState::liveSessionsChanged, this, relive);
    connect(&state_.live(), &LiveState::liveStateChanged, this, relive);
    connect(&state_.live(), &LiveState::liveUnreadableRootsChanged, this, relive);
    // syncTab runs before onTabChange, so the page is already on show before any load it starts.
    connect(&state_.navigation(), &NavigationState::tabChanged, this, [this] {
        syncTab();
        onTabChange();
    });
    // A changed watch-root list looks for the projects again.
    auto roots = std::make_shared<std::vector<std::string>>(state_.configuration().qevConfig().watchRoots);
    // roots holds the last watch-root list seen. A config change that leaves the list equal does
    // nothing. A real change starts discovery only while the popover is visible, since showEvent
    // runs discovery anyway.
    connect(&state_.configuration(), &ConfigurationState::qevConfigChanged, this, [this, roots] {
        if (state_.configuration().qevConfig().watchRoots == *roots) return;
        *roots = state_.configuration().qevConfig().watchRoots;
        if (isVisible()) runDiscovery();
    });
    // The initial fill sets up the live tab, then the tab picker and stacked page, then the
    // overview. At this point there is no discovery result yet, so the overview is built with
    // discoveryRan false.
    relive();
    syncTab();
    rerender();
}

MenubarPopover::~MenubarPopover() { *alive_ = false; }

void MenubarPopover::buildHeader(QVBoxLayout* layout) {
    auto* header = new QWidget(this);
    header->setObjectName("menubar-header");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(new qevkitui::SymbolView("square.stack.3d.up.fill", Theme::signal, 16, header));
    auto* title =
        popoverText(localized("vl.menubar.vantorel"), 13, qevkit::FontWeight::semibold, Theme::vantorInk, header);
    row->addWidget(title);
    row->addStretch();

    // The refresh button spins until the current tab's reload reports back.
    refreshButton_ = new qevkitui::VantorIconButton(
        localized("vl.menubar.refresh"), qevkit::VantorIcon::refresh, qevkit::IconHue::indigo, false,
        [this] { refresh(); }, header);
    refreshButton_->setObjectName("menubar-refresh");
    refreshButton_->setAccessibleDescription(localized("vl.menubar.rePollLiveSessionsFindings"));
    row->addWidget(refreshButton_);

    auto* assistant = new qevkitui::VantorIconButton(
        localized("vl.ivu.panel.menuItem"), qevkit::VantorIcon::ivu, qevkit::IconHue::violet, false,
        [this] {
            if (actions_.openAssistant) actions_.openAssistant();
        },
        header);
    assistant->setObjectName("menubar-assistant");
    assistant->setToolTip(localized("vl.ivu.panel.toolbarHelp"));
    row->addWidget(assistant);

    auto* settings = new qevkitui::VantorIconButton(
        localized("vl.menubar.settings"), qevkit::VantorIcon::settings, qevkit::IconHue::violet, false,
        [this] {
            if (actions_.openSettings) actions_.openSettings();
        },
        header);
    settings->setObjectName("menubar-settings");
    settings->setAccessibleDescription(localized("vl.menubar.openVantorelSettings"));
    // The profile menu is optional; when given, it sits between the assistant and settings
    // buttons.
    if (actions_.profileMenu) row->addWidget(actions_.profileMenu(header));
    row->addWidget(settings);
    row->addWidget(buildMoreMenuButton());
    layout->addWidget(header);
}

QWidget* MenubarPopover::buildMoreMenuButton() {
    auto* button = new QToolButton(this);
    button->setObjectName("menubar-more");
    button->setAutoRaise(true);
    // The button is 22 px wide. InstantPopup opens the menu on any press, without a separate
    // arrow.
    button->setFixedWidth(22);
    button->setIcon(qevkitui::symbolIcon("ellipsis.circle", Theme::vantorMuted, 16));
    button->setToolTip(localized("vl.menubar.openBoardsSameLabelsAs"));
    button->setAccessibleName(localized("vl.menubar.moreActions"));
    button->setAccessibleDescription(localized("vl.menubar.openNavigationMenuWithDestinations"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName("menubar-more-menu");
    button->setMenu(menu);
    // Rebuilt each time it opens: the watch roots may have changed.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, button] {
        // clear drops the entries from the previous opening before they are added again, so
        // repeated openings never duplicate them.
        menu->clear();
        auto route = [this](SidebarItem item) {
            return [this, item] {
                if (actions_.openMain) actions_.openMain(item);
            };
        };
        // add names each action "menubar-more-" plus its key and connects it with this popover as
        // context, so the connection ends when the popover is destroyed.
        auto add = [&](const char* key, std::function<void()> action) {
            QAction* entry = menu->addAction(localized(key));
            entry->setObjectName(qtext(std::string("menubar-more-") + key));
            connect(entry, &QAction::triggered, this, std::move(action));
            return entry;
        };
        // Open Desktop records the menubar intent in navigation state, then opens the main window
        // with no sidebar item.
        add("vl.menubar.openDesktop", [this] {
            state_.navigation().applyMenubarOpenIntent();
            if (actions_.openMain) actions_.openMain(std::nullopt);
        });
        menu->addSeparator();
        menu->addSection(localized("vl.menubar.missionControl"));
        add("vl.menubar.decisions", route(SidebarItem::decisions));
        add("vl.menubar.live", route(SidebarItem::findings));
        add("vl.menubar.archive", route(SidebarItem::decisions));
        add("vl.menubar.audit", route(SidebarItem::findings));
        // All projects clears the focused root and writes an empty project filter to the stored
        // defaults before opening findings.
        add("vl.menubar.qevAllProjects", [this] {
            state_.reviews().setQevFocusProjectRoot(std::nullopt);
            state_.context().defaults.set("qev.projectFilter.v1", std::string());
            if (actions_.openMain) actions_.openMain(SidebarItem::findings);
        });
        // There is one entry per watch root, with the root captured by value. Picking an entry
        // focuses the project that ProjectDiscovery::standard derives from that root and the home
        // path.
        for (const std::string& root : state_.configuration().qevConfig().watchRoots) {
            QAction* entry = menu->addAction("QEV · " + lastComponent(root));
            entry->setObjectName(qtext("menubar-more-root-" + root));
            connect(entry, &QAction::triggered, this, [this, root] {
                state_.reviews().setQevFocusProjectRoot(
                    qevkit::ProjectDiscovery::standard(root, state_.context().paths.home));
                if (actions_.openMain) actions_.openMain(SidebarItem::findings);
            });
        }
        add("vl.menubar.bylaw", route(SidebarItem::bylaw));
        menu->addSection(localized("vl.menubar.ops"));
        add("vl.menubar.alerts", route(SidebarItem::findings));
        add("vl.menubar.team", route(SidebarItem::team));
        add("vl.menubar.settings", [this] {
            if (actions_.openSettings) actions_.openSettings();
        });
        menu->addSeparator();
        add("vl.menubar.fleetConsoleBrowser", [this] { openFleetConsoleBrowser(); });
        // The handoff items appear only when their actions were given.
        if (actions_.copyLatestHandoff)
            add("vl.menubar.copyLatestHandoff", [this, button] {
                // The kit's Copied mark, beside the menu it came from.
                if (actions_.copyLatestHandoff()) qevkitui::showCopiedBeside(*button);
            });
        if (actions_.writeHandoffNow) add("vl.menubar.writeHandoffNow", [this] { actions_.writeHandoffNow(); });
        menu->addSeparator();
        add("vl.menubar.quitVantorel", [this] {
            if (actions_.quit) actions_.quit();
        });
    });
    return button;
}

// Strips slashes from both ends, falls back to the hosted endpoint when nothing is left, and
// appends the console path. For example, an endpoint of just "/" becomes empty and takes the
// hosted endpoint.
std::optional<std::string> MenubarPopover::fleetConsoleUrl(const std::string& endpoint) {
    std::string base = endpoint;
    while (!base.empty() && base.front() == '/') base.erase(base.begin());
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) base = std::string(qevkit::Config::hostedTeamCloudEndpoint);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // StrictMode rejects malformed input instead of repairing it, so such input ends as nullopt
    // below. A value without a scheme parses as a path with an empty host and is refused as well.
    const QUrl url(qtext(base + "/console/#fleet"), QUrl::StrictMode);
    // Only a web page opens in the browser: a setting naming a file, a
    // program's scheme or anything else opens nothing.
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() != "https" && url.scheme() != "http") return std::nullopt;
    return url.toString().toStdString();
}

// Does nothing when the URL is refused or no openUrl action was given; openUrl hides the popover
// first, as wrapped in the constructor.
void MenubarPopover::openFleetConsoleBrowser() {
    const auto url = fleetConsoleUrl(state_.config().teamCloudEndpoint());
    if (url && actions_.openUrl) actions_.openUrl(QUrl(qtext(*url)));
}

// The panel colour is painted first, then the base class paints over it.
void MenubarPopover::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
    QWidget::paintEvent(event);
}

void MenubarPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The follow object is made once per showing and is the context handed to followSpend.
    // hideEvent deletes it, so the next show makes a new one.
    if (actions_.followSpend && !spendFollow_) {
        spendFollow_ = new QObject(this);
        actions_.followSpend(spendFollow_, [this] { rebuildOverview(); });
    }
    // Each show restarts polling and looks for projects again.
    startUp();
    runDiscovery();
}

void MenubarPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // When no follow object was made, this deletes a null pointer, which does nothing.
    delete spendFollow_;
    spendFollow_ = nullptr;
}

// The environment check runs first when it is given, then live and review polling start.
void MenubarPopover::startUp() {
    if (actions_.checkEnvironment) actions_.checkEnvironment();
    state_.startLivePolling();
    state_.startQevPolling();
}

void MenubarPopover::runDiscovery() {
    // Each pass takes a new generation number. The home path, roots and discover action are copied
    // so the worker reads no member of the popover.
    const std::uint64_t generation = ++discoveryGeneration_;
    const std::string home = state_.context().paths.home;
    const std::vector<std::string> roots = state_.configuration().qevConfig().watchRoots;
    auto discover = actions_.discover;
    QPointer<MenubarPopover> self(this);
    // Discovery and the waiting-records check run on the global thread pool; a given discover
    // action is used in place of ProjectDiscovery::live.
    QThreadPool::globalInstance()->start([self, generation, home, roots, discover] {
        std::vector<qevkit::DiscoveredProject> projects =
            discover ? discover(home, roots) : qevkit::ProjectDiscovery::live().discover(home, roots);
        std::set<std::string> waiting = ProjectRows::recordsWaiting(projects, home);
        // The result is queued to the application object, so its handler runs on the main thread;
        // the QPointer turns a popover deleted in the meantime into a skip.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, projects = std::move(projects), waiting = std::move(waiting)]() mutable {
                // A later pass for a changed list replaces this one.
                if (!self || generation != self->discoveryGeneration_) return;
                // State is set before rebuildOverview, which reads discovered_, recordsWaiting_
                // and discoveryRan_, and before discoveryFinished is emitted.
                self->recordsWaiting_ = std::move(waiting);
                self->discovered_ = std::move(projects);
                self->discoveryRan_ = true;
                self->rebuildOverview();
                emit self->discoveryFinished();
            },
            Qt::QueuedConnection);
    });
}

// refreshing_ and the spinner stay on until the tab's reload calls finish. finish checks the
// QPointer, since it may run after the popover is gone.
void MenubarPopover::refresh() {
    refreshing_ = true;
    refreshButton_->setSpinning(true);
    QPointer<MenubarPopover> self(this);
    auto finish = [self] {
        if (!self) return;
        self->refreshing_ = false;
        self->refreshButton_->setSpinning(false);
    };
    switch (state_.navigation().tab()) {
        case PopupTab::live: state_.refreshLive(false, finish); return;
        case PopupTab::audit: state_.refreshAudit(finish); return;
        case PopupTab::kestrune: state_.historyService().loadStatsAndProjects(finish); return;
    }
    // Reached only for a tab value outside the three cases, so the spinner stops at once.
    finish();
}

// A tab switch loads its data only when there is none yet: no live sessions, no audit repos, or no
// history stats.
void MenubarPopover::onTabChange() {
    switch (state_.navigation().tab()) {
        case PopupTab::live:
            if (state_.live().liveSessions().empty()) state_.refreshLive(false);
            break;
        case PopupTab::audit:
            if (state_.live().auditRepos().empty()) state_.refreshAudit();
            break;
        case PopupTab::kestrune:
            if (!state_.sessionHistory().stats()) state_.historyService().loadStatsAndProjects();
            break;
    }
}

// Checks the matching segment, which in the exclusive group unchecks the rest, and shows the page
// at the same index.
void MenubarPopover::syncTab() {
    const PopupTab tab = state_.navigation().tab();
    if (QAbstractButton* button = tabs_->button(static_cast<int>(tab))) button->setChecked(true);
    content_->setCurrentIndex(static_cast<int>(tab));
}

void MenubarPopover::openOverview(const std::optional<std::string>& project) {
    // The Overview opens on the project's page when one is named, and on
    // its list otherwise.
    state_.overview().setOpenProject(project);
    if (actions_.openMain) actions_.openMain(SidebarItem::overview);
}

void MenubarPopover::rebuildOverview() {
    // read captures copies of every input, so it can run on a worker after this returns without
    // touching the popover or the state.
    auto reviews = state_.reviews().sharedReviews();
    auto read = [discovered = discovered_, reviews, home = state_.context().paths.home,
                 reviewsRead = state_.reviews().qevStatus().lastScan.has_value(), waiting = recordsWaiting_,
                 verdicts = state_.reviews().qevSeatVerdicts()] {
        return ProjectRows::read(discovered, reviews, home, reviewsRead, waiting, verdicts);
    };
    // Every rebuild bumps rowsAsked_, whether it runs in place or not. For example, if rebuild 5
    // went to the workers and rebuild 6 ran in place, the answer to 5 arrives with rowsAsked_ at 6
    // and is dropped.
    const std::uint64_t asked = ++rowsAsked_;
    // Up to kReviewsReadInPlace reviews are read on this thread and shown before returning.
    if (reviews->size() <= kReviewsReadInPlace) {
        showOverview(read());
        return;
    }
    // A later rebuild's answer replaces this one's.
    state_.workers().run(this, std::move(read), [this, asked](ProjectRows::Reading reading) {
        if (asked == rowsAsked_) showOverview(std::move(reading));
    });
}

void MenubarPopover::showOverview(ProjectRows::Reading reading) {
    // The madeOn of the reading shown last is kept in rowsMadeOn_.
    rowsMadeOn_ = reading.madeOn;
    PopoverModel::Inputs in;
    in.rows = std::move(reading.rows);
    in.discoveryRan = discoveryRan_;
    // The unjudged set moves into the closure, which then answers for any review id.
    in.hasUnjudgedFinding = [unjudged = std::move(reading.unjudged)](const std::string& reviewID) {
        return unjudged.contains(reviewID);
    };
    const BylawState::Reach& bylaw = state_.bylaw().reach();
    in.bylawInstallOK = bylaw.installOK;
    in.bylawReachOk = bylaw.ok;
    in.bylawReachNeed = bylaw.need;
    in.vaultTeamCount = state_.team().vaultTeamCount();
    in.vaultUnreadable = state_.team().vaultUnreadable();
    in.enrolment = state_.team().enrolmentReading();
    // The spend chip is read fresh from its action at each rebuild, or left empty when there is no
    // action.
    in.spend = actions_.spendChip ? actions_.spendChip() : std::nullopt;
    model_ = PopoverModel::make(in);

    // Everything but the tab picker (the last item) is made anew.
    QWidget* tabRow = overview_->findChild<QWidget*>("menubar-tabs");
    // Every item is taken out, but the tab row widget is kept and re-added at the end, so the tab
    // state survives the rebuild; only its layout item is deleted.
    while (overviewLayout_->count() > 0) {
        QLayoutItem* item = overviewLayout_->takeAt(0);
        if (item->widget() && item->widget() != tabRow) retire(item->widget());
        delete item;
    }

    // Open Overview opens the project list, with no project named.
    auto* open = new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{}, overview_);
    open->setContent(new qevkitui::VantorLabel(localized("vl.menubar.openOverview"), qevkit::VantorIcon::overview,
                                               qevkit::IconHue::violet));
    open->setObjectName("menubar-open-overview");
    open->setToolTip(localized("vl.menubar.openTheOverviewEveryProject"));
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(open, &QAbstractButton::clicked, this, [this] { openOverview(std::nullopt); });
    overviewLayout_->addWidget(open);

    auto* overline = new qevkitui::SectionOverline(localized("vl.menubar.projectsWorstStandingFirst"), overview_);
    overline->setContentsMargins(0, 4, 0, 0);
    overviewLayout_->addWidget(overline);

    // model_.list picks one of three bodies: a not-read-yet note, a sentence worded by the model,
    // or the project panel.
    switch (model_.list) {
        case PopoverModel::List::notReadYet: {
            auto* note = popoverText(localized("vl.menubar.notReadYetLookingFor"), 12, qevkit::FontWeight::regular,
                                     StateColor::unverified, overview_);
            note->setObjectName("menubar-projects-not-read");
            note->setWordWrap(true);
            overviewLayout_->addWidget(note);
            break;
        }
        case PopoverModel::List::sentence: {
            auto* note =
                popoverText(qtext(model_.sentence), 12, qevkit::FontWeight::regular, StateColor::unverified, overview_);
            note->setObjectName("menubar-projects-reading");
            note->setWordWrap(true);
            overviewLayout_->addWidget(note);
            break;
        }
        case PopoverModel::List::rows: {
            // The list panel has a 60% fill and a border-colour outline, with 1 px margins so the
            // rows sit inside the outline.
            auto* list = new Panel(Theme::vantorPanelElevated, 0.6, Theme::vantorBorder, false, 6, overview_);
            list->setObjectName("menubar-projects");
            auto* column = new QVBoxLayout(list);
            column->setContentsMargins(1, 1, 1, 1);
            column->setSpacing(0);
            for (const PopoverModel::Row& face : model_.shown) {
                // A project nobody watches is outlined with a dashed line.
                auto* label =
                    new Panel(Theme::vantorPanelElevated, 0,
                              face.dashed ? std::optional(StateColor::blocked) : std::nullopt, face.dashed, 4, nullptr);
                // Each row's face is made without a parent and is reparented when plainButton adds
                // it to the button's layout. A dashed row gets a dashed outline in the blocked
                // colour and no fill; any other row face draws nothing.
                label->setFixedHeight(31);
                auto* line = new QHBoxLayout(label);
                line->setContentsMargins(12, 0, 12, 0);
                line->setSpacing(8);
                // The overview's own mark of the standing, as its table draws it.
                auto* glyph = new OverviewStateGlyph(face.row.standing, label);
                glyph->setObjectName("glyph");
                line->addWidget(glyph);
                auto* name =
                    popoverText(qtext(face.row.name), 11, qevkit::FontWeight::regular, Theme::vantorInk, label);
                // The mono font replaces the 11-point regular font set just above.
                name->setFont(qevkitui::kitFont(Theme::mono));
                name->setObjectName("name");
                line->addWidget(name);
                auto* word = popoverText(qtext(face.word), 12, qevkit::FontWeight::regular, face.tone, label);
                word->setObjectName("word");
                line->addWidget(word);
                line->addStretch();
                line->addWidget(new qevkitui::SymbolView("chevron.right", Theme::vantorMuted, 9, label));
                auto* button = plainButton(label, list);
                // The button is named "menubar-project-" plus the last path component of the root.
                button->setObjectName("menubar-project-" + lastComponent(face.row.root));
                button->setToolTip(qtext(face.help));
                button->setAccessibleName(qtext(face.accessibleLabel));
                button->setAccessibleDescription(localized("vl.menubar.opensThisProjectSPage"));
                button->setProperty("dashed", face.dashed);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                button->setFixedHeight(31);
                // The root is copied, so the click handler opens that project's page even after
                // model_ changes.
                const std::string root = face.row.root;
                connect(button, &QAbstractButton::clicked, this, [this, root] { openOverview(root); });
                column->addWidget(button);
                // A hairline goes under a row only where the model asks for one.
                if (face.separatorBelow) {
                    QWidget* rule = divider(list);
                    rule->setObjectName("menubar-project-separator");
                    column->addWidget(rule);
                }
            }
            overviewLayout_->addWidget(list);
            break;
        }
    }

    // The no-review item shows only for a positive count. It uses a plural phrase for that count
    // and opens the overview's list.
    if (model_.noReviewCount > 0) {
        auto* inner = new Panel(Theme::vantorPanelElevated, 0, StateColor::blocked, true, 6, nullptr);
        inner->setFixedHeight(30);
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(12, 0, 12, 0);
        line->setSpacing(8);
        line->addWidget(popoverText(localized("vl.menubar.noReviewSetUp"), 12, qevkit::FontWeight::semibold,
                                    StateColor::blocked, inner));
        line->addWidget(
            popoverText(qtext(qevkit::L10n::shared().plural("vl.menubar.reposOnThisMac", model_.noReviewCount)), 12,
                        qevkit::FontWeight::regular, Theme::vantorInk, inner));
        line->addStretch();
        line->addWidget(new qevkitui::SymbolView("chevron.right", Theme::vantorMuted, 9, inner));
        auto* item = plainButton(inner, overview_);
        item->setObjectName("menubar-no-review-set-up");
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setFixedHeight(30);
        item->setToolTip(localized("vl.menubar.gitReposOnThisMac"));
        connect(item, &QAbstractButton::clicked, this, [this] { openOverview(std::nullopt); });
        overviewLayout_->addWidget(item);
    }
    // The kept tab row goes back as the last item, and the footer is then rebuilt from the new
    // model_.
    overviewLayout_->addWidget(tabRow);
    rebuildFooter();
}

void MenubarPopover::rebuildFooter() {
    // The footer keeps nothing: every widget in it is retired.
    while (footerLayout_->count() > 0) {
        QLayoutItem* item = footerLayout_->takeAt(0);
        if (item->widget()) retire(item->widget());
        delete item;
    }
    auto* card = new Panel(Theme::vantorPanelElevated, 0.4, std::nullopt, false, 6, footer_);
    card->setObjectName("menubar-health");
    card->setAccessibleName(qtext(model_.healthLabel));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(8, 5, 8, 5);
    rows->setSpacing(5);
    // chip builds one clickable chip: a symbol and monospace text in the face's colour and
    // opacity, with the face's help text as the tooltip.
    auto chip = [this, card](const HealthChip& face, const char* name, std::function<void()> action) {
        auto* inner = new QWidget;
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        line->addWidget(new qevkitui::SymbolView(qtext(face.symbol), face.colour, 9, inner));
        auto* label = popoverText(qtext(face.text), 10, qevkit::FontWeight::regular, face.colour, inner, face.opacity);
        label->setFont(qevkitui::kitFont(Theme::monoSmall));
        label->setObjectName("text");
        line->addWidget(label);
        auto* button = plainButton(inner, card);
        button->setObjectName(name);
        button->setToolTip(qtext(face.help));
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        return button;
    };
    auto route = [this](SidebarItem item) {
        return [this, item] {
            if (actions_.openMain) actions_.openMain(item);
        };
    };
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    // In the first row, bylaw opens the bylaw page, worst opens the overview list, and enrolment
    // opens the team page.
    first->addWidget(chip(model_.bylaw, "menubar-chip-bylaw", route(SidebarItem::bylaw)));
    first->addWidget(chip(model_.worstChip, "menubar-chip-worst", [this] { openOverview(std::nullopt); }));
    first->addWidget(chip(model_.enrolment, "menubar-chip-enrolment", route(SidebarItem::team)));
    first->addStretch();
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    // The spend chip selects the accounts-and-spend pane before opening the team page, so the page
    // opens on that pane.
    second->addWidget(chip(model_.spend, "menubar-chip-spend", [this] {
        state_.navigation().setTeamPane(TeamPane::accountsSpend);
        if (actions_.openMain) actions_.openMain(SidebarItem::team);
    }));
    second->addStretch();
    rows->addLayout(second);
    footerLayout_->addWidget(card);
}

}  // namespace vantorel
