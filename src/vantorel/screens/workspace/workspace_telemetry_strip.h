#pragma once
#include <string>

#include <QWidget>

#include "qevkit/workspace/snapshot/workspace_snapshot.h"

class QHBoxLayout;
class QScrollArea;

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Tall enough for the cells and, while they scroll, the bar under them.
    void fitHeight();

    QScrollArea* scroll_;
    QHBoxLayout* row_;
    QWidget* cells_;
};

}  // namespace vantorel
