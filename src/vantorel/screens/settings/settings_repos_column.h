#pragma once
#include <QWidget>

#include "vantorel/screens/settings/settings_context.h"

class QVBoxLayout;

namespace vantorel {

// The review tab's left column: the watch roots with their review
// standing, "Add folder…" through the desktop's folder chooser, the
// operator-key line, the suggested roots and the jumps into the findings
// screen. It redraws when the configuration, the reviews or the window's
// view state change.
class SettingsReposColumn : public QWidget {
    Q_OBJECT
public:
    explicit SettingsReposColumn(SettingsTabParts parts, QWidget* parent = nullptr);
    // Runs the folder chooser and adds what was chosen.
    void pickWatchRootFolder();

private:
    void redraw();
    void openFindings(const std::optional<std::string>& root);

    SettingsContext& context_;
    SettingsViewStore& view_;
    QVBoxLayout* list_ = nullptr;
};

}  // namespace vantorel
