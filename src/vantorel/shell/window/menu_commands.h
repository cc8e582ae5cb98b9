#pragma once
#include <functional>

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace vantorel {

class NavigationState;
class StateBridge;

// The menu bar: File (Export, Check for Updates, Settings, Welcome, Quit), Edit (Find in This Board), View
// (Refresh), Go (the destinations on Ctrl+1 to Ctrl+5 and the two lens
// submenus), Window (the assistant) and Help (surface health, diagnostics).
// Every action's object name starts with "menu-"; lens items carry their
// board action's id.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void()> refresh;
        std::function<void()> showMain;
        std::function<void()> openAssistant;
        std::function<void()> showSurfaceHealth;
        std::function<void()> copyDiagnostics;
        std::function<void()> quit;
        std::function<void()> openSettings;
        // The first-run flow again, at its first scene; none: no entry.
        std::function<void()> openWelcome;
        // The settings window on General with an update check; none: no entry.
        std::function<void()> checkForUpdates;
    };

    MenuCommands(QMenuBar* bar, NavigationState& navigation, StateBridge& state, Handlers handlers,
                 QObject* parent = nullptr);

    QAction* refreshAction() const { return refresh_; }
    QAction* assistantAction() const { return assistant_; }
    QAction* findAction() const { return find_; }
    QMenu* findingsLensMenu() const { return findingsLens_; }
    QMenu* decisionsLensMenu() const { return decisionsLens_; }
    QMenu* exportMenu() const { return export_; }

private:
    void syncFind();
    void syncExports();

    NavigationState& navigation_;
    StateBridge& state_;
    Handlers handlers_;
    QAction* refresh_ = nullptr;
    QAction* assistant_ = nullptr;
    QAction* find_ = nullptr;
    QMenu* findingsLens_ = nullptr;
    QMenu* decisionsLens_ = nullptr;
    QMenu* export_ = nullptr;
};

}  // namespace vantorel
