#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "qevkit/settings/account/team_cloud_section.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

class QLineEdit;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

class AppState;

// The team cloud tab: the enrolment's state line, the cloud address, the
// readiness check, the console row, and enrolling this computer with an
// invite. The form's fields and outcome live as long as the tab.
class TeamCloudTab : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        AppState& state;
        TeamCloudServices services;
        std::string deviceName;  // the host's name; empty: "This computer"
        std::function<void(const std::string& text)> copyText;
        // Opens the cloud console at a tab in the browser.
        std::function<void(const std::string& tab)> openConsole;
    };

    explicit TeamCloudTab(Parts parts, QWidget* parent = nullptr);

    // Sends the invite (trimmed) unless it is refused first; the outcome
    // lands beside the button.
    void enrolThisComputer();
    void checkCloud();
    const qevkit::TeamCloudSection::EnrolmentForm& form() const { return form_; }

signals:
    void enrolmentFinished();
    void readinessChecked();

private:
    void draw();

    Parts parts_;
    qevkit::TeamCloudSection::EnrolmentForm form_;
    qevkit::TeamCloudSection::ReadinessCheck readiness_;
    qevkitui::KitText* stateLine_ = nullptr;
    qevkitui::KitText* teamsLine_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* invite_ = nullptr;
    QLineEdit* deviceName_ = nullptr;
    qevkitui::VantorButton* enrol_ = nullptr;
    qevkitui::KitText* enrolNote_ = nullptr;
    qevkitui::KitText* enrolError_ = nullptr;
    qevkitui::VantorButton* check_ = nullptr;
    qevkitui::KitText* readinessLine_ = nullptr;
};

}  // namespace vantorel
