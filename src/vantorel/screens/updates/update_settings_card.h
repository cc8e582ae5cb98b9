#pragma once
#include <QWidget>

#include "appupdate/updater/wording/update_copy.h"

class QCheckBox;

namespace qevkitui {
class Dot;
class KitText;
class SectionOverline;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

// The "Software update" card the settings window's General tab hosts: the
// status dot, headline, detail, reason and updated-from lines, the primary
// button and the two switches, drawn from the card's plain model. Object
// names "settings-update-card", "settings-update-primary",
// "settings-update-automatic-checks", "settings-update-automatic-install",
// "settings-update-headline", "settings-update-detail",
// "settings-update-reason", "settings-update-updated-from".
class UpdateSettingsCard : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettingsCard(QWidget* parent = nullptr);
    void setModel(const appupdate::UpdateCardModel& model);
    const appupdate::UpdateCardModel& model() const { return model_; }

signals:
    // The primary button: restart into the staged update, or check.
    void primaryClicked(bool restarts);
    void automaticChecksToggled(bool on);
    void automaticInstallToggled(bool on);

private:
    appupdate::UpdateCardModel model_;
    qevkitui::SectionOverline* overline_;
    qevkitui::Dot* dot_;
    qevkitui::KitText* headline_;
    qevkitui::KitText* detail_;
    qevkitui::KitText* reason_;
    qevkitui::KitText* updatedFrom_;
    qevkitui::VantorButton* primary_;
    qevkitui::KitText* checksTitle_;
    qevkitui::KitText* checksHelp_;
    qevkitui::KitText* installTitle_;
    qevkitui::KitText* installHelp_;
    QCheckBox* checks_;
    QCheckBox* install_;
};

}  // namespace vantorel
