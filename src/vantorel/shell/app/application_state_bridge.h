#pragma once
#include "qevkit/foundation/core/app_paths.h"
#include "vantorel/shell/bridge/state_bridge.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

// The shell's view of the application's state in the running program.
class ApplicationStateBridge : public StateBridge {
    Q_OBJECT
public:
    ApplicationStateBridge(const qevkit::AppPaths& paths, qevkit::Defaults& defaults, QObject* parent = nullptr);

    ShellStatus status() const override { return status_; }
    void checkEnvironment() override;
    void startLoops() override;
    void refreshLive(bool force, std::function<void()> done) override;
    void perform(RefreshStep step, std::function<void()> done) override;

private:
    qevkit::AppPaths paths_;
    qevkit::Defaults& defaults_;
    ShellStatus status_;
};

}  // namespace vantorel
