#pragma once
#include <QMenu>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/console/tools_menu_model.h"

namespace vantorel {

// The record's review tools: runs in the three scopes for every watch root
// or the chosen project, refresh, acknowledge-all, the other panes, a
// message to an agent lane, adding watch roots and the settings window.
// Rebuilt from a fresh model each time it opens. Items carry object names:
// "qev-run-all" and "qev-run-project" (submenus, their items
// "qev-run-<scope>" and "qev-run-project-<scope>"), "qev-refresh",
// "qev-ack-all", "qev-pane-<Pane>", "qev-send-to-lane" (items
// "qev-lane-<lane>"), "qev-add-folder", "qev-open-settings-export".
class ReviewToolsMenu : public QMenu {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const std::string& scope, const std::optional<std::string>& root)> run;
        std::function<void()> refresh;
        std::function<void(const std::vector<std::string>& ids, std::optional<std::int64_t> postureScore)> ackAll;
        std::function<void(qevkit::ConsolePane pane)> openPane;
        std::function<void(const std::string& lane)> composeTo;
        std::function<void()> addFolder;
        std::function<void()> openSettings;
    };

    explicit ReviewToolsMenu(Handlers handlers, QWidget* parent = nullptr);
    void rebuild(const qevkit::ToolsMenuModel& model);
    // The item (or submenu's item) with that object name.
    QAction* item(const QString& name) const;

private:
    Handlers handlers_;
};

}  // namespace vantorel
