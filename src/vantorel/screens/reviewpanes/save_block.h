#pragma once
#include <QWidget>

#include "qevkit/review/settingssave/review_settings_pane.h"

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

class ReviewSettingsSession;

// The last section of each review-settings pane: Save (this computer and
// every watched repository's .qev/config.json), what the merge keeps, and
// the last Save's line, shared by the three panes.
//
// Object names: "qev-save-config", "qev-save-progress", "qev-save-note",
// "qev-save-error".
class SaveBlock : public QWidget {
    Q_OBJECT
public:
    SaveBlock(ReviewSettingsSession& session, qevkit::ReviewSettingsPane pane, QWidget* parent = nullptr);

private:
    void refresh();

    ReviewSettingsSession& session_;
    qevkitui::VantorButton* button_;
    qevkitui::KitText* progress_;
    qevkitui::KitText* note_;
    qevkitui::KitText* error_;
};

}  // namespace vantorel
