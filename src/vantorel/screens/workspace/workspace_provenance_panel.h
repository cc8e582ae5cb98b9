#pragma once
#include <QScrollArea>

#include "qevkit/workspace/snapshot/workspace_snapshot.h"

class QVBoxLayout;

namespace vantorel {

// "workspace-provenance-inspector": where the selected evidence comes from,
// read-only, rebuilt from each snapshot.
class WorkspaceProvenancePanel : public QScrollArea {
public:
    explicit WorkspaceProvenancePanel(QWidget* parent = nullptr);
    void present(const qevkit::WorkspaceSnapshot& snapshot);

private:
    QVBoxLayout* column_;
};

}  // namespace vantorel
