#pragma once
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "support/qt_wait.h"
#include "support/team/stand_in_team_board_cloud.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/team/team_state.h"

namespace testsupport {

// The team board's service over a stand-in cloud on loopback, an in-memory
// keyring, a real worker pool and a clock held still, for the team lenses'
// tests: a lens built over `service` and fed each published board.
struct TeamBoardServiceHost {
    StandInTeamBoardCloud cloud;
    std::shared_ptr<LoopbackTeamCloudHttp> http = std::make_shared<LoopbackTeamCloudHttp>();
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    std::shared_ptr<qevkit::ManualClock> clock =
        std::make_shared<qevkit::ManualClock>(qevkit::TimePoint(std::chrono::milliseconds(1'800'000'030'000)));
    vantorel::TeamState state;
    vantorel::WorkerPool pool{2};
    std::unique_ptr<vantorel::TeamBoardService> service;

    TeamBoardServiceHost() {
        cloud.start();
        service = std::make_unique<vantorel::TeamBoardService>(vantorel::TeamBoardService::Parts{
            state, pool, vantorel::TeamCloudServices{http, keychain, {}}, [this] { return cloud.endpoint(); },
            [] { return std::vector<qevkit::LiveSession>{}; }, clock});
    }
    ~TeamBoardServiceHost() {
        service.reset();
        pool.waitForDone();
    }
    qevkit::KeychainPrimitives calls() const { return qevkit::KeychainPrimitives::over(keychain); }
    // This computer, enrolled; one that is not an owner holds the team key
    // an owner wrapped to it.
    StandInTeamCloud::Device& enrol(const std::string& id, const std::string& role) {
        auto& device = cloud.team.addDevice(id, role);
        cloud.enrolHere(device, calls());
        if (qevkit::teamRoleKey(role) != "owner") cloud.team.wrapTo(device, 1, std::string(32, 't'));
        return device;
    }
    // Runs one operation to its end; false when it never ended.
    bool run(const std::function<void(vantorel::TeamBoardService::Done)>& operation) {
        bool finished = false;
        operation([&] { finished = true; });
        return waitUntil([&] { return finished; });
    }
    // The first load, as the Team route coming on screen starts it.
    bool load() {
        return run([this](vantorel::TeamBoardService::Done done) { service->ensureTeamBoardLoaded(std::move(done)); });
    }
    const qevkit::TeamBoardState& board() const { return state.board(); }
    // Hands each published board to `show`.
    template <class Show>
    void follow(QObject* context, Show show) {
        QObject::connect(&state, &vantorel::TeamState::boardChanged, context, [this, show] { show(state.board()); });
    }
};

}  // namespace testsupport
