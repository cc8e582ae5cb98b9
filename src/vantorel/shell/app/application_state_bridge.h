#pragma once
#include "vantorel/shell/bridge/state_bridge.h"

namespace vantorel {

class AppState;

// The shell's view of the running application's state hub: the status the
// toolbar and sidebar read, the environment check, the loops and the
// refreshes of the destination on show.
class ApplicationStateBridge : public StateBridge {
    Q_OBJECT
public:
    explicit ApplicationStateBridge(AppState& state, QObject* parent = nullptr);

    ShellStatus status() const override;
    void checkEnvironment() override;
    void startLoops() override;
    void refreshLive(bool force, std::function<void()> done) override;
    void perform(RefreshStep step, std::function<void()> done) override;

    std::optional<std::string> lastExportNote() const override;
    bool lastExportFailed() const override;
    void clearExportNote() override;
    bool canExport() const override { return true; }
    void exportData(const ShellExport& entry) override;
    std::optional<std::string> diagnosticsReport() override;
    bool startDiagnosticsReport(std::function<void(std::string)> done) override;

private:
    AppState& state_;
    bool summariesRead_ = false;
};

}  // namespace vantorel
