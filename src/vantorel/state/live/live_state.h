#pragma once
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/live/polling/live_pass.h"
#include "qevkit/live/sessions/audit_repo.h"

namespace vantorel {

// The live picture of the agents' sessions (`liveSessions`,
// `liveUnreadableRoots`, `collisions`, `liveState`), the live board's
// filters and the git audit of the repositories they work in.
class LiveState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const qevkit::LivePass::Board& board() const { return board_; }
    const std::vector<qevkit::LiveSession>& liveSessions() const { return board_.sessions; }
    const std::vector<qevkit::LiveScanReport::UnreadableRoot>& liveUnreadableRoots() const {
        return board_.unreadableRoots;
    }
    const std::vector<qevkit::Collision>& collisions() const { return board_.collisions; }
    const qevkit::LoadState& liveState() const { return board_.state; }
    const std::string& liveFilterProject() const { return board_.filterProject; }
    const std::string& liveFilterSurface() const { return board_.filterSurface; }
    bool liveFilterActiveOnly() const { return filterActiveOnly_; }

    // One scan laid over the board; signals for what changed.
    qevkit::LivePass::Changes applyScan(qevkit::LiveScanReport report, std::vector<qevkit::Collision> collisions,
                                        bool force, bool firstLoad);
    bool setLiveState(qevkit::LoadState state);
    bool setLiveFilterProject(std::string project);
    bool setLiveFilterSurface(std::string surface);
    bool setLiveFilterActiveOnly(bool on);
    // The first collision in the session's repository; none outside one.
    std::optional<qevkit::Collision> collisionFor(const qevkit::LiveSession& session) const;

    const std::vector<qevkit::AuditRepo>& auditRepos() const { return auditRepos_; }
    const qevkit::LoadState& auditState() const { return auditState_; }
    bool setAuditRepos(std::vector<qevkit::AuditRepo> repos);
    bool setAuditState(qevkit::LoadState state);

signals:
    void liveSessionsChanged();
    void liveUnreadableRootsChanged();
    void collisionsChanged();
    void liveStateChanged();
    void liveFiltersChanged();
    void auditChanged();

private:
    qevkit::LivePass::Board board_;
    bool filterActiveOnly_ = true;
    std::vector<qevkit::AuditRepo> auditRepos_;
    qevkit::LoadState auditState_;
};

}  // namespace vantorel
