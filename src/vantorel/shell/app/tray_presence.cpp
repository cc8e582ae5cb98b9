/*
 * Keeps the tray icon and its tooltip in step with live sessions, collisions, unreadable roots and
 * alerts, recomputing one status label on each change and announcing only real changes. The
 * constructor builds the icon and its menu only when a tray host exists, then follows the
 * show-status setting and starts publishing the shared watch list. It opens the main window the
 * first time any instance is built in the process. The popup is created on first use and placed
 * near the icon or the cursor, clamped to the screen's free area.
 */
#include "vantorel/shell/app/tray_presence.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <algorithm>

#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

namespace {

// Once per process, whichever label comes up first.
bool didOpenDesktopThisProcess = false;

}  // namespace

bool TrayPresence::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayPresence::TrayPresence(AppState& state, MenubarPopover::Actions actions, std::function<void()> openMain,
                           std::function<void()> quit, QObject* parent)
    : QObject(parent), state_(state), actions_(std::move(actions)), openMain_(std::move(openMain)) {
    connect(&state_.live(), &LiveState::liveSessionsChanged, this, &TrayPresence::syncLabel);
    connect(&state_.live(), &LiveState::collisionsChanged, this, &TrayPresence::syncLabel);
    connect(&state_.live(), &LiveState::liveUnreadableRootsChanged, this, &TrayPresence::syncLabel);
    connect(&state_.alerts(), &AlertsState::alertsChanged, this, &TrayPresence::syncLabel);

    if (available()) {
        tray_ = new QSystemTrayIcon(this);
        tray_->setObjectName("tray-status-label");
        auto* menu = new QMenu;
        // The menu has no parent, so it is queued for deletion when this object is destroyed.
        connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
        QAction* open = menu->addAction(QString::fromStdString(qevkit::L10n::shared().t("vl.window.openMain")));
        connect(open, &QAction::triggered, this, [this] { openMain_(); });
        menu->addSeparator();
        QAction* leave = menu->addAction(QString::fromStdString(qevkit::L10n::shared().t("vl.window.quit")));
        connect(leave, &QAction::triggered, this, [quit] { quit(); });
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a single click or a double click opens the popup; other activation reasons,
            // such as the context click, are left to the menu.
            if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
            const QRect icon = tray_->geometry();
            // An invalid or empty icon rectangle falls back to the cursor position.
            showPopover(icon.isValid() && !icon.isEmpty() ? icon.bottomLeft() : QCursor::pos());
        });
    }
    // The label is computed even with no tray icon, so label() and labelChanged still serve other
    // callers.
    syncLabel();
    // The tray status follows its setting at once.
    auto syncShown = [this] {
        if (tray_) tray_->setVisible(state_.config().showMenuBarStatus());
    };
    syncShown();
    connect(&state_.configuration(), &ConfigurationState::configChanged, this, syncShown);

    state_.startPublishingSharedWatchList();
    // The flag is file-level, so a second instance in the same process does not open the window
    // again.
    if (!didOpenDesktopThisProcess) {
        didOpenDesktopThisProcess = true;
        openMain_();
    }
}

TrayPresence::~TrayPresence() = default;

void TrayPresence::syncLabel() {
    const auto& sessions = state_.live().liveSessions();
    std::int64_t active = 0;
    // Only sessions marked active are counted, while alerts and collisions count by their size.
    for (const auto& s : sessions) active += s.isActive ? 1 : 0;
    StatusLabelModel next = StatusLabelModel::make(active, static_cast<std::int64_t>(state_.alerts().alerts().size()),
                                                   static_cast<std::int64_t>(state_.live().collisions().size()),
                                                   state_.live().liveUnreadableRoots());
    // Compared before the move, so labelChanged fires only for a different label; the icon and
    // tooltip are still set on every sync.
    const bool changed = !(next == label_);
    label_ = std::move(next);
    if (tray_) {
        // A beacon label takes the theme's beacon colour, any other the system label colour, drawn
        // at size 22.
        const qevkit::ColorToken tint = label_.beacon ? qevkit::Theme::beacon : qevkit::SystemColor::label;
        tray_->setIcon(qevkitui::symbolIcon(StatusLabelModel::symbolName(label_.symbol), tint, 22));
        tray_->setToolTip(QString::fromStdString(label_.help));
    }
    if (changed) emit labelChanged();
}

MenubarPopover& TrayPresence::popover() {
    if (!popover_) {
        popover_ = std::make_unique<MenubarPopover>(state_, actions_);
        // As a Qt::Popup it closes when the user clicks outside it.
        popover_->setWindowFlags(Qt::Popup);
        popover_->setWindowTitle(QString::fromStdString(qevkit::L10n::shared().t("vl.menubar.vantorel")));
    }
    return *popover_;
}

void TrayPresence::showPopover(QPoint at) {
    MenubarPopover& popup = popover();
    QRect area = QRect(at, popup.size());
    // When no screen contains the point, the popup is placed there without clamping.
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect free = screen->availableGeometry();
        // Example: with a free right edge of 1919 and a 400-wide popup, the largest left is 1519,
        // so a click at x 1800 moves the popup to 1519. The max keeps the upper bound valid when
        // the popup is wider than the free area.
        area.moveLeft(std::clamp(area.left(), free.left(), std::max(free.left(), free.right() - area.width())));
        area.moveTop(std::clamp(area.top(), free.top(), std::max(free.top(), free.bottom() - area.height())));
    }
    popup.move(area.topLeft());
    popup.show();
    popup.raise();
    popup.activateWindow();
}

void TrayPresence::assistantSummoned() {
    // Does nothing when no assistant action was supplied.
    if (actions_.openAssistant) actions_.openAssistant();
}

}  // namespace vantorel
