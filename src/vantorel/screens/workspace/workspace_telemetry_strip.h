#pragma once
#include <string>

#include <QWidget>

#include "qevkit/workspace/snapshot/workspace_snapshot.h"

class QHBoxLayout;

namespace vantorel {

// The value a metric cell shows: its value, "—" while it waits for the
// refresh under way, else "Unavailable".
std::string telemetryShownValue(const qevkit::WorkspaceSnapshot::Metric& metric);

// "workspace-telemetry-strip": the seven metrics on the dark rail along the
// workspace's bottom edge; it follows the appearance.
class WorkspaceTelemetryStrip : public QWidget {
public:
    explicit WorkspaceTelemetryStrip(QWidget* parent = nullptr);
    void present(const qevkit::WorkspaceSnapshot::Telemetry& telemetry);

private:
    QHBoxLayout* row_;
};

}  // namespace vantorel
