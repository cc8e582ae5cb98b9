#pragma once
#include <QObject>
#include <optional>
#include <string>

#include "qevkit/overview/rows/overview_snapshot.h"

namespace vantorel {

// The overview's published state: the file-system snapshot, replaced whole
// by each discovery, and the project whose page is open (its standardised
// root; none for the overview list). The open project outlives switching
// destinations, and any screen may open a project's page by setting it.
class OverviewState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const qevkit::OverviewSnapshot& snapshot() const { return snapshot_; }
    // A snapshot equal to the one held is a confirmation, not a change:
    // what is drawn from it stands.
    void setSnapshot(qevkit::OverviewSnapshot snapshot);

    const std::optional<std::string>& openProject() const { return openProject_; }
    void setOpenProject(std::optional<std::string> root);

signals:
    void snapshotChanged();
    // A discovery found what the snapshot already held.
    void snapshotConfirmed();
    void openProjectChanged();

private:
    qevkit::OverviewSnapshot snapshot_;
    std::optional<std::string> openProject_;
};

}  // namespace vantorel
