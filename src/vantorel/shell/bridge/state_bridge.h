#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "qevkit/foundation/loadstate/load_state.h"
#include "vantorel/shell/commands/shell_export.h"
#include "vantorel/state/navigation/refresh_plan.h"

namespace vantorel {

// What the toolbar's status cluster reads.
struct ShellStatus {
    qevkit::EnvCheckState env;
    int liveActive = 0;      // live sessions that are active
    int unreadFindings = 0;  // findings not yet read
    int openAlerts = 0;      // alert rows on show
    struct Stats {
        std::int64_t exchanges = 0;
        std::int64_t projects = 0;
        bool operator==(const Stats&) const = default;
    };
    std::optional<Stats> stats;  // the session-history tool's, once loaded
    // The bylaw's reach as last measured: targets current of those that
    // should carry it; none while it was never measured.
    struct BylawReach {
        int ok = 0;
        int need = 0;
        bool installOK = false;
        bool operator==(const BylawReach&) const = default;
    };
    std::optional<BylawReach> bylaw;
    bool operator==(const ShellStatus&) const = default;
};

// The shell's narrow view of the application state: what the window shows
// and starts beside the navigation. The application backs it with its state
// hub; tests with a fake they drive.
class StateBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StateBridge() override;

    virtual ShellStatus status() const = 0;
    // Finds node and the session-history tool, publishing the outcome.
    virtual void checkEnvironment() = 0;
    // Starts the live and review loops; a second call starts nothing.
    virtual void startLoops() = 0;
    // The live sessions, rescanned; `done` runs when the scan is published.
    virtual void refreshLive(bool force, std::function<void()> done) = 0;
    // One reload of a refresh plan; a step the state cannot do completes at once.
    virtual void perform(RefreshStep step, std::function<void()> done) = 0;

    // The last data export's outcome, in the user's language.
    virtual std::optional<std::string> lastExportNote() const { return std::nullopt; }
    virtual bool lastExportFailed() const { return false; }
    virtual void clearExportNote() {}
    // Whether data exports can be written; without an export service the
    // Export submenu is shown disabled.
    virtual bool canExport() const { return false; }
    virtual void exportData(const ShellExport& entry) { (void)entry; }

    // The plain-text diagnostics report; none when the state cannot make one.
    virtual std::optional<std::string> diagnosticsReport() { return std::nullopt; }
    // Starts the report off the GUI thread, `done` getting it on the GUI
    // thread; false when the state makes it only in place.
    virtual bool startDiagnosticsReport(std::function<void(std::string)> done) {
        (void)done;
        return false;
    }

    // The context part of the window title (a project filter, a number of
    // teams); empty when the destination has none.
    virtual std::string titleContext() const { return {}; }

signals:
    void statusChanged();
    void exportNoteChanged();
};

// A state with nothing to show yet: not checked, nothing live, nothing read.
class QuietStateBridge : public StateBridge {
    Q_OBJECT
public:
    using StateBridge::StateBridge;
    ShellStatus status() const override { return status_; }
    void checkEnvironment() override {}
    void startLoops() override {}
    void refreshLive(bool, std::function<void()> done) override {
        if (done) done();
    }
    void perform(RefreshStep, std::function<void()> done) override {
        if (done) done();
    }

    void setStatus(const ShellStatus& status) {
        status_ = status;
        emit statusChanged();
    }

private:
    ShellStatus status_;
};

}  // namespace vantorel
