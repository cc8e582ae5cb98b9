#pragma once
#include <QObject>

#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace vantorel {

// The evidence workspace's published snapshot, replaced whole on the GUI
// thread by its data service.
class WorkspaceState : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceState(QObject* parent = nullptr)
        : QObject(parent), snapshot_(qevkit::WorkspaceSnapshot::initial()) {}

    const qevkit::WorkspaceSnapshot& snapshot() const { return snapshot_; }
    void setSnapshot(qevkit::WorkspaceSnapshot snapshot);

signals:
    void snapshotChanged();

private:
    qevkit::WorkspaceSnapshot snapshot_;
};

}  // namespace vantorel
