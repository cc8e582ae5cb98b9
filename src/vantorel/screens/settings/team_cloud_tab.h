#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "qevkit/settings/account/team_cloud_section.h"
#include "vantorel/screens/settings/settings_context.h"
#include "vantorel/screens/settings/settings_hosted.h"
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
// invite. The form's fields and outcome live in the window's view state, so
// they outlast the tab and are forgotten when the window closes.
class TeamCloudTab : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        AppState& state;
        SettingsViewStore& view;
        TeamCloudServices services;
        std::function<void(const std::string& text)> copyText;
        // Opens the cloud console at a tab in the browser.
        std::function<void(const std::string& tab)> openConsole;
        // How the openings went; none: the note says only "Opening…".
        decltype(SettingsHosted::followConsole) followConsole;
    };

    explicit TeamCloudTab(Parts parts, QWidget* parent = nullptr);

    // Sends the invite (trimmed) unless it is refused first; the outcome
    // lands beside the button.
    void enrolThisComputer();
    void checkCloud();
    // The form as the window's view state holds it.
    qevkit::TeamCloudSection::EnrolmentForm form() const;

signals:
    void enrolmentFinished();
    void readinessChecked();

private:
    void draw();
    // The line under the console row: what the last press did.
    void say(const QString& note, bool problem);
    void heard(const SettingsHosted::ConsoleAnswer& answer);
    void store(const qevkit::TeamCloudSection::EnrolmentForm& form);

    Parts parts_;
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
    qevkitui::KitText* consoleNote_ = nullptr;
    qevkitui::VantorButton* copyAddress_ = nullptr;
    std::string unopenedAddress_;
};

}  // namespace vantorel
