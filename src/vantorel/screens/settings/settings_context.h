#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/runtime/buildprobe/build_freshness.h"
#include "vantorel/screens/settings/settings_hosted.h"

class QWidget;

namespace vantorel {

class AppState;

// What the settings window asks of the desktop. Tests hand in their own.
struct SettingsPlatform {
    // A folder the user picks (Qt's dialog; the desktop portal where there is
    // one); none when the user cancels.
    std::function<std::optional<std::string>(QWidget* parent, const QString& title, const QString& start)> chooseFolder;
    // Puts a text on the clipboard.
    std::function<void(const QString& text)> copyText;

    static SettingsPlatform system();
};

// Everything the tabs reach beyond the window: the state hub (its paths,
// defaults, configuration, services and worker pool), the desktop, and the
// readings the shell holds. One value, made by the shell and handed to
// every tab's factory.
struct SettingsContext {
    AppState& state;
    SettingsPlatform platform;
    // The running build's freshness as the probe reads it now; none: no probe.
    std::function<qevkit::BuildFreshnessReading()> buildFreshness;
    // The cards, views and doors other subsystems own; empty: left out.
    SettingsHosted hosted = {};
};

// The window's view state that the sections of several tabs share. It
// starts at these values each time the window is made and is forgotten
// when the window closes.
struct SettingsViewState {
    std::optional<std::string> diagnosticsNote;                   // export and trust: support
    std::optional<std::string> selfTrackNote;                     // general: self-tracking
    std::optional<bool> operatorKeyResolved;                      // review: watch roots; none while checking
    bool operatorKeyInKeyring = false;                            // review: the AI engines' OpenRouter key is saved
    std::optional<std::string> addRootNote;                       // review: watch roots
    std::optional<std::string> deliveryNote;                      // review: delivery
    std::optional<std::string> deliveryError;                     // review: delivery
    std::string inviteCode;                                       // team cloud: enrolment
    std::string enrollDeviceName;                                 // team cloud: enrolment; this computer's host name
    bool enrollInFlight = false;                                  // team cloud: enrolment
    std::optional<std::string> enrollNote;                        // team cloud: enrolment
    std::optional<std::string> enrollError;                       // team cloud: enrolment
    std::optional<qevkit::BuildFreshnessReading> buildFreshness;  // general: version footer
    std::vector<std::string> suggestedRoots;                      // review: watch roots
    std::optional<std::vector<qevkit::IDEConnectorRow>> ideRows;  // review: analysis domains

    // The host name the system reports; "This computer" when it gives none.
    static std::string defaultDeviceName();
    static SettingsViewState initial();
};

// The window's view state with a signal: a section edits it through
// `update` and every section showing part of it redraws on `changed`.
class SettingsViewStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsViewStore(QObject* parent = nullptr) : QObject(parent), state_(SettingsViewState::initial()) {}
    const SettingsViewState& state() const { return state_; }
    void update(const std::function<void(SettingsViewState&)>& edit) {
        edit(state_);
        emit changed();
    }

signals:
    void changed();

private:
    SettingsViewState state_;
};

// What a tab's factory is given.
struct SettingsTabParts {
    SettingsContext& context;
    SettingsViewStore& view;
};

}  // namespace vantorel
