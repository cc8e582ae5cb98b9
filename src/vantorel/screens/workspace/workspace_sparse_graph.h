#pragma once
#include <vector>

#include <QWidget>

#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace vantorel {

// "workspace-sparse-graph": the first five source nodes as a chain of cards
// joined by arrows (list order, not a relationship), or a placeholder.
class WorkspaceSparseGraph : public QWidget {
public:
    explicit WorkspaceSparseGraph(std::vector<qevkit::WorkspaceSnapshot::GraphNode> nodes, QWidget* parent = nullptr);
    int shownCards() const { return static_cast<int>(shown_.size()); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<qevkit::WorkspaceSnapshot::GraphNode> shown_;
};

}  // namespace vantorel
