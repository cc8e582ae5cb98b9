#pragma once
#include <QWidget>

#include "vantorel/shell/toolbar/status_cluster.h"

namespace vantorel {

class StateBridge;

// The toolbar's status cluster: the live dot and the counts, in the fullest
// arrangement that fits the width the toolbar grants (an environment problem
// shows whole in the full one, never cut), read out as one
// sentence. Object names: "toolbar-status", arrangements "status-full",
// "status-compact", "status-minimal"; their parts "status-live",
// "status-findings", "status-problem", "status-stats", "status-alerts".
class StatusClusterView : public QWidget {
    Q_OBJECT
public:
    explicit StatusClusterView(StateBridge& state, QWidget* parent = nullptr);

    const StatusCluster& cluster() const { return cluster_; }
    // The arrangement on show.
    QWidget* shownArrangement() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void choose(int width);

    StateBridge& state_;
    StatusCluster cluster_;
    QWidget* arrangements_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace vantorel
