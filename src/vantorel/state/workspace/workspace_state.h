#pragma once
#include <optional>

#include <QObject>

#include "qevkit/workspace/lenses/research_documents.h"
#include "qevkit/workspace/snapshot/workspace_snapshot.h"

namespace vantorel {

// The evidence workspace's published snapshot, replaced whole on the GUI
// thread by its data service, and the evidence source waiting to be filed
// into a collection.
class WorkspaceState : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceState(QObject* parent = nullptr)
        : QObject(parent), snapshot_(qevkit::WorkspaceSnapshot::initial()) {}

    const qevkit::WorkspaceSnapshot& snapshot() const { return snapshot_; }
    void setSnapshot(qevkit::WorkspaceSnapshot snapshot);

    const std::optional<qevkit::ResearchCollectionMember>& pendingCollectionMember() const { return pending_; }
    void setPendingCollectionMember(std::optional<qevkit::ResearchCollectionMember> member);

signals:
    void snapshotChanged();
    void pendingCollectionMemberChanged();

private:
    qevkit::WorkspaceSnapshot snapshot_;
    std::optional<qevkit::ResearchCollectionMember> pending_;
};

}  // namespace vantorel
