/*
 * Drives the team board from the service's thread. Each load or action does its network or vault
 * read on the worker pool, applies the result to the shared board state through updateBoard, and
 * chains further reads through Done continuations. Loads build on one another: the vault snapshot
 * comes first, then either the cloud probe for an unenrolled device or the roster and presence,
 * and then the org for owners and admins. teamEpoch_ rises on each team switch, so roster,
 * presence and org results from the previous team are discarded. The presence stream runs on its
 * own thread, posts its updates back through the application's event loop, and is counted in
 * StreamRuns so destruction can wait for it.
 */
#include "vantorel/services/teamboard/team_board_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/team/boardops/team_board_apply.h"
#include "qevkit/team/cloud/team_cloud_probe.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_org.h"
#include "qevkit/team/cloud/team_presence_exchange.h"
#include "qevkit/team/cloud/team_roster.h"
#include "vantorel/services/teamboard/team_presence_payload.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

namespace {

using qevkit::TeamBoardState;
using qevkit::TeamCloudAuthPolicy;
using qevkit::TeamCloudClient;
using qevkit::TeamCloudClientError;
using qevkit::TeamDeviceCredentials;

// Chains end here. A default-constructed Done is accepted and simply not called.
void boardFinish(const TeamBoardService::Done& done) {
    if (done) done();
}

qevkit::TeamVaultSummary boardVaultSummary(const TeamBoardState& board) {
    // The summary holds the number of vault teams as a 64-bit count, the short form of the team
    // id, the role, and the unreadable flag.
    return {static_cast<std::int64_t>(board.vaultTeams.size()), qevkit::teamShortId(board.teamId), board.role,
            board.vaultUnreadable};
}

}  // namespace

// One run of the presence stream: its stop, and whether this run is still
// the board's (a stopped run never writes again).
struct TeamBoardService::Stream {
    // A run counts as current only while stream_ holds this same pointer. Steps posted from the
    // thread compare against it.
    std::stop_source stop;
};

// The count of stream runs whose thread has not finished yet.
struct TeamBoardService::StreamRuns {
    std::mutex lock;
    std::condition_variable idle;
    int running = 0;

    void begin() {
        std::lock_guard hold(lock);
        ++running;
    }
    void end() {
        std::lock_guard hold(lock);
        // Waiters wake only when the count reaches zero, the one state waitIdle waits for.
        if (--running == 0) idle.notify_all();
    }
    // A stopped transfer ends at its next chunk or wait; the bound only keeps
    // a peer that never answers from holding the quit for ever.
    void waitIdle() {
        std::unique_lock hold(lock);
        // The predicate absorbs spurious wakeups. After ten seconds the wait returns even with
        // runs still counted.
        idle.wait_for(hold, std::chrono::seconds(10), [this] { return running == 0; });
    }
};

TeamBoardService::TeamBoardService(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), streamRuns_(std::make_shared<StreamRuns>()) {
    // Missing collaborators get defaults so later code can call them without null checks: the
    // system clock, an endpoint of an empty string, and no live sessions.
    if (!parts_.clock) parts_.clock = std::make_shared<qevkit::SystemClock>();
    if (!parts_.endpoint) parts_.endpoint = [] { return std::string(); };
    if (!parts_.liveSessions) parts_.liveSessions = [] { return std::vector<qevkit::LiveSession>{}; };
}

TeamBoardService::~TeamBoardService() {
    // The stop is requested first so the running transfer can notice its token and end before
    // waitIdle starts counting down. The counter is shared with the run, so it stays valid for a
    // run that finishes after the wait gives up.
    if (stream_) stream_->stop.request_stop();
    streamRuns_->waitIdle();
}

qevkit::TimePoint TeamBoardService::now() const { return parts_.clock->now(); }

// --- Loading -------------------------------------------------------------------

void TeamBoardService::loadTeamVaultSnapshot(Done done) {
    // endpoint() and calls() are evaluated now, on the service's thread, and captured by value for
    // the worker.
    parts_.pool.run(
        this,
        [endpoint = parts_.endpoint(), calls = parts_.cloud.calls()] {
            return qevkit::TeamBoardReads::vault(endpoint, calls);
        },
        [this, done = std::move(done)](qevkit::TeamBoardReads::Vault read) {
            parts_.state.updateBoard([&](TeamBoardState& b) { qevkit::TeamBoardApply::vault(b, read); });
            // The vault summary is recomputed from the board as the apply just left it.
            parts_.state.setVault(boardVaultSummary(parts_.state.board()));
            boardFinish(done);
        });
}

void TeamBoardService::refreshTeamBoard(Done done) {
    loadTeamVaultSnapshot([this, done = std::move(done)] {
        // An unenrolled device probes the cloud instead of loading devices. An enrolled one
        // reloads devices and then the org, with the role read after the roster may have changed
        // it.
        if (!parts_.state.board().enrolled) return checkTeamCloud(done);
        loadTeamDevices([this, done] {
            if (parts_.state.board().isOwnerOrAdmin()) return loadTeamOrg(done);
            boardFinish(done);
        });
    });
}

// Unlike refreshTeamBoard, this loads devices, org or probe only when they have not been loaded,
// or probed, yet. The vault snapshot is read every time.
void TeamBoardService::ensureTeamBoardLoaded(Done done) {
    loadTeamVaultSnapshot([this, done = std::move(done)] {
        const TeamBoardState& board = parts_.state.board();
        if (!board.enrolled) {
            // An unenrolled device that already holds a probe result finishes without probing
            // again.
            if (!board.probe) return checkTeamCloud(done);
            return boardFinish(done);
        }
        const auto thenOrg = [this, done] {
            const TeamBoardState& now = parts_.state.board();
            // The board is read again here because a devices load may have changed the role.
            if (now.isOwnerOrAdmin() && now.orgState == qevkit::LoadState::idle()) return loadTeamOrg(done);
            boardFinish(done);
        };
        // Devices that are loading or loaded are not requested again; thenOrg runs at once.
        if (board.devicesState == qevkit::LoadState::idle()) return loadTeamDevices(thenOrg);
        thenOrg();
    });
}

void TeamBoardService::checkTeamCloud(Done done) {
    // probing is set before the worker starts and cleared together with the stored result, so the
    // board never shows a result while still probing.
    parts_.state.updateBoard([](TeamBoardState& b) { b.probing = true; });
    parts_.pool.run(
        this,
        [endpoint = parts_.endpoint(), http = parts_.cloud.http] {
            return qevkit::TeamCloudProbe::check(endpoint, *http);
        },
        [this, done = std::move(done)](qevkit::TeamCloudProbeResult probe) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.probe = std::move(probe);
                b.probing = false;
            });
            boardFinish(done);
        });
}

void TeamBoardService::withCredentials(Done done, CredentialsNext next) {
    parts_.pool.run(
        this,
        [endpoint = parts_.endpoint(), calls = parts_.cloud.calls()] {
            return qevkit::TeamBoardReads::activeCredentials(endpoint, calls);
        },
        [this, done = std::move(done), next = std::move(next)](qevkit::TeamBoardReads::Credentials read) {
            // There are three outcomes. A read error becomes the board's problem. No active
            // credentials ends quietly. Otherwise next continues with the credentials. In both
            // early exits done runs and next is never called.
            if (!read) {
                parts_.state.updateBoard([&](TeamBoardState& b) { b.problem = read.error().message(); });
                return boardFinish(done);
            }
            if (!*read) return boardFinish(done);
            next(**read);
        });
}

void TeamBoardService::loadTeamDevices(Done done) {
    // done is handed both to withCredentials, for its early exits, and to the continuation's
    // chain. Exactly one of the two paths runs it.
    withCredentials(done, [this, done](const TeamDeviceCredentials& credentials) {
        parts_.state.updateBoard([](TeamBoardState& b) { b.devicesState = qevkit::LoadState::loading(); });
        // The epoch is captured before the reads. If a team switch raises teamEpoch_ while they
        // run, their results are dropped, but done still runs.
        const std::uint64_t epoch = teamEpoch_;
        auto http = parts_.cloud.http;
        auto calls = parts_.cloud.calls();
        parts_.pool.run(
            this,
            [http, calls, credentials] {
                return qevkit::TeamBoardReads::roster(TeamCloudClient::over(*http, calls), credentials);
            },
            [this, done, epoch, http, calls, credentials](qevkit::TeamBoardReads::Roster roster) {
                if (epoch != teamEpoch_) return boardFinish(done);
                parts_.state.updateBoard([&](TeamBoardState& b) { qevkit::TeamBoardApply::roster(b, roster); });
                // Presence is read only when the roster produced devices, and with the same
                // credentials, so no second credential read is needed.
                if (!roster.devices) return boardFinish(done);
                parts_.pool.run(
                    this,
                    [http, calls, credentials] {
                        return qevkit::TeamBoardReads::presence(TeamCloudClient::over(*http, calls), credentials);
                    },
                    [this, done, epoch](qevkit::TeamBoardReads::Presence presence) {
                        if (epoch == teamEpoch_)
                            parts_.state.updateBoard(
                                [&](TeamBoardState& b) { qevkit::TeamBoardApply::presence(b, presence); });
                        boardFinish(done);
                    });
            });
    });
}

void TeamBoardService::loadTeamOrg(Done done) {
    // Role is checked before any credential read, so other roles finish without network traffic.
    if (!parts_.state.board().isOwnerOrAdmin()) return boardFinish(done);
    withCredentials(done, [this, done](const TeamDeviceCredentials& credentials) {
        parts_.state.updateBoard([](TeamBoardState& b) { b.orgState = qevkit::LoadState::loading(); });
        const std::uint64_t epoch = teamEpoch_;
        parts_.pool.run(
            this,
            [http = parts_.cloud.http, calls = parts_.cloud.calls(), credentials] {
                return qevkit::TeamBoardReads::org(TeamCloudClient::over(*http, calls), credentials);
            },
            [this, done, epoch](qevkit::TeamBoardReads::Org org) {
                if (epoch == teamEpoch_)
                    parts_.state.updateBoard([&](TeamBoardState& b) { qevkit::TeamBoardApply::org(b, org); });
                boardFinish(done);
            });
    });
}

// --- Presence stream -----------------------------------------------------------

void TeamBoardService::startTeamPresenceStream() {
    // At most one stream runs, and only for an enrolled device. A second start while one is
    // current does nothing.
    if (!parts_.state.board().enrolled || stream_) return;
    auto stream = std::make_shared<Stream>();
    stream_ = stream;
    parts_.state.updateBoard([](TeamBoardState& b) { b.streamingPresence = true; });
    QPointer<TeamBoardService> guard(this);
    // The run is counted before launch, so waitIdle covers a run whose thread has not started yet.
    // RunEnds undoes the count on every exit from work, including the early stop check.
    streamRuns_->begin();
    auto work = [guard, stream, runs = streamRuns_, endpoint = parts_.endpoint(), http = parts_.cloud.http,
                 calls = parts_.cloud.calls()] {
        struct RunEnds {
            StreamRuns& runs;
            ~RunEnds() { runs.end(); }
        } ends{*runs};
        // A stop requested between launch and the thread starting ends the run before any
        // credential or network call.
        if (stream->stop.stop_requested()) return;
        // Each step is queued onto the application object's thread. The QPointer drops steps that
        // arrive after the service is destroyed.
        const auto post = [guard](std::function<void(TeamBoardService&)> step) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, step = std::move(step)] {
                    if (guard) step(*guard);
                },
                Qt::QueuedConnection);
        };
        const auto credentials = qevkit::TeamBoardReads::activeCredentials(endpoint, calls);
        // An error and an absent credential both end the stream, but only an error leaves a
        // problem on the board.
        if (!credentials || !*credentials) {
            std::optional<std::string> problem;
            if (!credentials) problem = credentials.error().message();
            post([stream, problem](TeamBoardService& self) {
                // A step from a run that is no longer current changes nothing, so a newer stream's
                // flag is left alone.
                if (self.stream_ != stream) return;
                self.stream_.reset();
                self.parts_.state.updateBoard([&](TeamBoardState& b) {
                    b.streamingPresence = false;
                    if (problem) b.problem = problem;
                });
            });
            return;
        }
        // The client carries this run's stop token, so request_stop from stopTeamPresenceStream or
        // the destructor can interrupt followPresence.
        const auto client = TeamCloudClient::over(*http, calls, stream->stop.get_token());
        const auto ended = qevkit::TeamPresenceExchange::followPresence(
            client, **credentials, [&post, stream](std::vector<qevkit::TeamRemotePresence> snapshot) {
                post([stream, snapshot = std::move(snapshot)](TeamBoardService& self) mutable {
                    // Snapshots that arrive after a stop, or after a newer run became current, are
                    // dropped.
                    if (self.stream_ != stream || stream->stop.stop_requested()) return;
                    self.parts_.state.updateBoard([&](TeamBoardState& b) { b.presence = std::move(snapshot); });
                });
            });
        std::optional<TeamCloudClientError> failure;
        if (!ended) failure = ended.error();
        // A stream that ended, with or without an error, goes through finishStream on the
        // service's thread.
        post([stream, failure](TeamBoardService& self) { self.finishStream(stream, failure); });
    };
    // A launch function from parts chooses how the work runs. Without one, the global thread pool
    // runs it.
    if (parts_.cloud.launch)
        parts_.cloud.launch(std::move(work));
    else
        QThreadPool::globalInstance()->start(std::move(work));
}

void TeamBoardService::finishStream(const std::shared_ptr<Stream>& stream,
                                    std::optional<TeamCloudClientError> failure) {
    // A stopped run ends quietly: the board already says it stopped, and a
    // run started since is left alone.
    if (stream_ != stream || stream->stop.stop_requested()) return;
    stream_.reset();
    // streamEnded records the end, with the exchange's error when followPresence returned one.
    parts_.state.updateBoard([&](TeamBoardState& b) { qevkit::TeamBoardApply::streamEnded(b, failure); });
}

void TeamBoardService::stopTeamPresenceStream() {
    // The current run is stopped and forgotten at once. Its thread ends later, and any steps it
    // posts then find stream_ no longer matching.
    if (stream_) stream_->stop.request_stop();
    stream_.reset();
    parts_.state.updateBoard([](TeamBoardState& b) { b.streamingPresence = false; });
}

// --- Actions -------------------------------------------------------------------

template <class Result>
void TeamBoardService::runAction(const char* key, TeamCloudAuthPolicy policy, Body<Result> body,
                                 std::function<void(const Result&, Done)> after, Done done) {
    // Actions share one shape: read credentials, pass the busy test, run body on the pool, then
    // either record the error or run the follow-up.
    withCredentials(done, [this, key, policy, body = std::move(body), after = std::move(after),
                           done](const TeamDeviceCredentials& credentials) {
        // TeamBoardRunner::begin is the busy test for this key. When it refuses, done runs and
        // nothing is sent.
        bool started = false;
        parts_.state.updateBoard([&](TeamBoardState& b) { started = qevkit::TeamBoardRunner::begin(b, key); });
        if (!started) return boardFinish(done);
        parts_.pool.run(
            this,
            [body, credentials, http = parts_.cloud.http, calls = parts_.cloud.calls()] {
                return body(TeamCloudClient::over(*http, calls), credentials);
            },
            [this, key, policy, after, done](std::expected<Result, TeamCloudClientError> outcome) {
                // On failure, end records the error under the action's auth policy, and done runs
                // without the follow-up.
                if (!outcome) {
                    parts_.state.updateBoard(
                        [&](TeamBoardState& b) { qevkit::TeamBoardRunner::end(b, key, outcome.error(), policy); });
                    return boardFinish(done);
                }
                // On success the follow-up runs first and receives a continuation. The action is
                // marked ended only when that continuation is called, so the follow-up's reads
                // count as part of the action.
                after(*outcome, [this, key, policy, done] {
                    parts_.state.updateBoard(
                        [&](TeamBoardState& b) { qevkit::TeamBoardRunner::end(b, key, std::nullopt, policy); });
                    boardFinish(done);
                });
            });
    });
}

void TeamBoardService::sendTeamHeartbeat(Done done) {
    runAction<qevkit::TeamPresenceHeartbeat>(
        "heartbeat", TeamCloudAuthPolicy::standard,
        [](const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
            return qevkit::TeamPresenceExchange::heartbeat(client, credentials);
        },
        [this](const qevkit::TeamPresenceHeartbeat& reply, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.lastHeartbeat = reply;
                b.note = qevkit::TeamBoardNotes::heartbeat(reply, now());
            });
            // After a heartbeat, the roster and presence are reloaded to show the refreshed device
            // state.
            loadTeamDevices(std::move(next));
        },
        std::move(done));
}

void TeamBoardService::shareTeamKey(std::vector<qevkit::TeamKeyConfirmation> ticked, Done done) {
    // Only an owner may share the key. Other roles finish before any credential read.
    if (!parts_.state.board().isOwner()) return boardFinish(done);
    runAction<qevkit::TeamKeyDistributionResult>(
        "shareKey", TeamCloudAuthPolicy::standard,
        [ticked = std::move(ticked)](const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
            return qevkit::TeamKeyConfirmations::confirmAndShare(client, credentials, ticked);
        },
        [this](const qevkit::TeamKeyDistributionResult& result, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.lastKeyShare = result;
                b.note = qevkit::TeamBoardNotes::keyShared(result);
                b.keyShareSuggested = false;
            });
            // The new epoch shows from the vault, the newly confirmed
            // devices from the roster.
            loadTeamVaultSnapshot([this, next = std::move(next)] { loadTeamDevices(next); });
        },
        std::move(done));
}

void TeamBoardService::revokeTeamDevice(const std::string& deviceId, Done done) {
    const TeamBoardState& board = parts_.state.board();
    // An empty id, a board without revoke rights, or the device's own id finishes without sending
    // anything.
    if (deviceId.empty() || !board.canRevoke() || deviceId == board.deviceId) return boardFinish(done);
    runAction<qevkit::TeamDeviceRevocation>(
        "revokeDevice", TeamCloudAuthPolicy::standard,
        [deviceId](const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
            return qevkit::TeamRoster::revokeDevice(client.http, credentials, deviceId, client.stop);
        },
        [this, deviceId](const qevkit::TeamDeviceRevocation&, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.note = qevkit::TeamBoardNotes::revoked(deviceId, b.isOwner());
                // After a revoke, an owner is prompted to share the key again, and other roles are
                // not.
                b.keyShareSuggested = b.isOwner();
            });
            loadTeamDevices(std::move(next));
        },
        std::move(done));
}

void TeamBoardService::publishTeamPresence(Done done) {
    // What is sent is taken when asked, before the busy test.
    auto payload = teamPresencePayload(parts_.liveSessions(), now());
    const std::size_t sent = payload.sessions.size();
    // Publishing uses the soft auth policy, while the other actions here use standard.
    runAction<qevkit::TeamPresencePublishResult>(
        "publishPresence", TeamCloudAuthPolicy::soft,
        [payload = std::move(payload)](const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
            return qevkit::TeamPresenceExchange::publishPresence(client, payload, credentials);
        },
        [this, sent](const qevkit::TeamPresencePublishResult& result, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.lastPresencePublish = result;
                b.note = qevkit::TeamBoardNotes::published(sent, result.keyEpoch);
            });
            loadTeamDevices(std::move(next));
        },
        std::move(done));
}

void TeamBoardService::mintTeamInvite(const std::string& role, std::int64_t maxUses, Done done) {
    if (!parts_.state.board().isOwnerOrAdmin()) return boardFinish(done);
    runAction<qevkit::TeamInviteCreated>(
        "invite", TeamCloudAuthPolicy::standard,
        [role, uses = std::max<std::int64_t>(1, maxUses)](const TeamCloudClient& client,
                                                          const TeamDeviceCredentials& credentials) {
            return qevkit::TeamOrg::createInvite(client.http, credentials, role, uses, client.stop);
        },
        [this](const qevkit::TeamInviteCreated& invite, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.lastInvite = invite;
                b.note = qevkit::TeamBoardNotes::inviteMinted(invite);
            });
            boardFinish(next);
        },
        std::move(done));
}

void TeamBoardService::createTeamSiblingGroup(const std::string& name, Done done) {
    // The name is trimmed before the empty test, so a name of only whitespace is refused.
    const std::string trimmed(qevkit::trimmedOf(name));
    if (trimmed.empty() || !parts_.state.board().isOwner()) return boardFinish(done);
    runAction<qevkit::TeamSiblingCreated>(
        "createSiblingTeam", TeamCloudAuthPolicy::standard,
        [trimmed](const TeamCloudClient& client, const TeamDeviceCredentials& credentials) {
            return qevkit::TeamOrg::createSiblingTeam(client.http, credentials, trimmed, client.stop);
        },
        [this](const qevkit::TeamSiblingCreated& sibling, Done next) {
            parts_.state.updateBoard([&](TeamBoardState& b) {
                b.lastSibling = sibling;
                b.note = qevkit::TeamBoardNotes::groupCreated(sibling);
            });
            // The org is reloaded after creation so the new group shows in the board's org
            // listing.
            loadTeamOrg(std::move(next));
        },
        std::move(done));
}

void TeamBoardService::switchActiveTeam(const std::string& teamId, Done done) {
    // No credential read is needed here; the vault is asked directly to record the active team.
    parts_.pool.run(
        this,
        [endpoint = parts_.endpoint(), teamId, calls = parts_.cloud.calls()] {
            return qevkit::TeamDeviceVault::setActive(endpoint, teamId, calls);
        },
        [this, done = std::move(done)](std::expected<void, TeamCloudClientError> recorded) {
            if (!recorded) {
                // A failed switch leaves the board on its current team and only sets the note.
                parts_.state.updateBoard([&](TeamBoardState& b) { b.note = recorded.error().message(); });
                return boardFinish(done);
            }
            // The stream stops and the epoch rises before the board is reset. After that, nothing
            // still in flight for the old team can write to the board.
            stopTeamPresenceStream();
            ++teamEpoch_;
            parts_.state.updateBoard([](TeamBoardState& b) { qevkit::TeamBoardApply::switched(b); });
            loadTeamVaultSnapshot([this, done] {
                // The bylaw repull flag is set only once the new team's vault snapshot has loaded.
                parts_.state.setNeedsBylawRepullAfterTeamSwitch(true);
                parts_.state.updateBoard(
                    [](TeamBoardState& b) { b.note = qevkit::TeamBoardNotes::switchedTo(b.teamId); });
                boardFinish(done);
            });
        });
}

}  // namespace vantorel
