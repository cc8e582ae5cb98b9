#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/team/boardops/team_board_reads.h"
#include "qevkit/team/boardops/team_key_confirmation.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

namespace vantorel {

class TeamState;
class WorkerPool;

// The team operations behind the Team route: they fill and change the
// board of `TeamState` on the GUI thread, while keyring reads (an unlock
// prompt lasts as long as the user takes), network waits, presence
// decryption and key wrapping run on the worker pool. Nothing loads unless
// asked. Each operation calls its `done` on the GUI thread once the board
// holds its outcome (also when it did nothing); failures are reported in the
// board, never to the caller.
//
// Actions run under a busy key of the board: a second start of the same
// action while it runs does nothing. The presence stream runs on a thread
// of its own and ends when it ends, fails, is stopped or the team switches.
class TeamBoardService : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    struct Parts {
        TeamState& state;
        WorkerPool& pool;
        // The HTTP client and keyring; `launch` runs the presence stream
        // (the process's thread pool when unset).
        TeamCloudServices cloud;
        std::function<std::string()> endpoint;  // as configured, unchanged
        std::function<std::vector<qevkit::LiveSession>()> liveSessions;
        std::shared_ptr<const qevkit::Clock> clock;  // the system's when unset
    };
    explicit TeamBoardService(Parts parts, QObject* parent = nullptr);
    ~TeamBoardService() override;

    // --- Loading ---------------------------------------------------------------
    // When the route shows: the vault, then each list only while idle (the
    // organisation for owners and admins); unenrolled, one probe unless one
    // answered before.
    void ensureTeamBoardLoaded(Done done = {});
    // The same, reloading whatever the load states say.
    void refreshTeamBoard(Done done = {});
    void loadTeamVaultSnapshot(Done done = {});
    void checkTeamCloud(Done done = {});
    void loadTeamDevices(Done done = {});
    void loadTeamOrg(Done done = {});

    // --- Presence stream ---------------------------------------------------------
    void startTeamPresenceStream();
    // The toggle going off, the route leaving, a switch of team.
    void stopTeamPresenceStream();
    bool presenceStreamRunning() const { return stream_ != nullptr; }

    // --- Actions ---------------------------------------------------------------
    void sendTeamHeartbeat(Done done = {});
    // An owner's share of a fresh key: the ticked devices are confirmed
    // first (each only while its key still has the fingerprint shown).
    void shareTeamKey(std::vector<qevkit::TeamKeyConfirmation> ticked, Done done = {});
    void revokeTeamDevice(const std::string& deviceId, Done done = {});
    void publishTeamPresence(Done done = {});
    void mintTeamInvite(const std::string& role, std::int64_t maxUses, Done done = {});
    void createTeamSiblingGroup(const std::string& name, Done done = {});
    // Makes `teamId` the vault's active team: the stream stops, the lists
    // empty, the vault is read again and the bylaw must be pulled again.
    void switchActiveTeam(const std::string& teamId, Done done = {});

private:
    struct Stream;
    struct StreamRuns;
    using CredentialsNext = std::function<void(const qevkit::TeamDeviceCredentials&)>;
    template <class Result>
    using Body = std::function<std::expected<Result, qevkit::TeamCloudClientError>(
        const qevkit::TeamCloudClient&, const qevkit::TeamDeviceCredentials&)>;

    // Reads the active credential on the pool; unreadable: the problem;
    // none: `done`; else `next` on the GUI thread.
    void withCredentials(Done done, CredentialsNext next);
    template <class Result>
    void runAction(const char* key, qevkit::TeamCloudAuthPolicy policy, Body<Result> body,
                   std::function<void(const Result&, Done)> after, Done done);
    void finishStream(const std::shared_ptr<Stream>& stream, std::optional<qevkit::TeamCloudClientError> failure);
    qevkit::TimePoint now() const;

    Parts parts_;
    std::shared_ptr<Stream> stream_;
    // Every stream run still on its thread, stopped or not: the service waits
    // for them when it goes, since they use the client it hands them.
    std::shared_ptr<StreamRuns> streamRuns_;
    // Grows at each switch of team: a load begun for the team before is
    // dropped when it comes back.
    std::uint64_t teamEpoch_ = 0;
};

}  // namespace vantorel
