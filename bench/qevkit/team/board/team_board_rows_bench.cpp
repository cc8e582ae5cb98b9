/*
 * Times the roster rows the devices lens draws for 200 devices, with each row's activity label,
 * session summary and revoke check, against sorting the same 200 ids. The board is built once
 * outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/board/team_board_state.h"

namespace {

// A fixed "now" passed both to the board's row calls and used as the base for every lastSeenAt.
constexpr std::int64_t kRowsBenchNow = 1'800'000'000'000;

qevkit::TeamBoardState rowsBenchBoard() {
    qevkit::TeamBoardState board;
    board.enrolled = true;
    board.role = "owner";
    board.deviceId = "device-42";
    board.confirmedDevices = std::map<std::string, std::string>{};
    for (int i = 0; i < 200; ++i) {
        qevkit::TeamDevicePresence d;
        // 37 and 200 share no factor, so the ids are device-0 to device-199, each once, in
        // shuffled order; i = 1 gives device-37.
        d.id = "device-" + std::to_string((i * 37) % 200);
        // The offset is ((i * 7919) % 900) * 1000; for i = 1 that is 719 * 1000 = 719,000 before
        // now.
        d.lastSeenAt = kRowsBenchNow - ((i * 7919) % 900) * 1'000;
        // Every thirteenth device is revoked (16 of 200), and every even one is confirmed (100).
        if (i % 13 == 0) d.revokedAt = 1;
        d.fingerprint = "1a2b 3c4d 5e6f 7a8b 9c0d";
        if (i % 2 == 0) (*board.confirmedDevices)[d.id] = d.fingerprint;
        board.roster.push_back(d);
        // Every third device (67 of them) gets a presence entry with two sessions.
        if (i % 3 == 0)
            board.presence.push_back({d.id,
                                      kRowsBenchNow - i * 1'000,
                                      1,
                                      {{"s", "api", "main", "claude", 0, "assistant", 1, true, true},
                                       {"t", "web", "main", "codex", 0, "assistant", 1, false, true}}});
    }
    return board;
}

// The devices lens's rows for 200 devices: the order and each row's faces
// (activity, sessions, whether it may be revoked).
void BM_RosterOrderAndRowFaces200(benchmark::State& state) {
    const auto board = rowsBenchBoard();
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    for (auto _ : state) {
        std::size_t faces = 0;
        for (const auto& row : board.rosterRows(kRowsBenchNow)) {
            faces += row.activityLabel(kRowsBenchNow, l10n).size() + row.sessionSummary().size();
            faces += board.canRevoke(row) ? 1 : 0;
        }
        benchmark::DoNotOptimize(faces);
    }
}
BENCHMARK(BM_RosterOrderAndRowFaces200)->Unit(benchmark::kMicrosecond);

// The floor: sorting the 200 ids.
void BM_Sort200DeviceIds(benchmark::State& state) {
    const auto board = rowsBenchBoard();
    std::vector<std::string> ids;
    // The roster order gives the ids their shuffled starting order.
    for (const auto& d : board.roster) ids.push_back(d.id);
    for (auto _ : state) {
        auto sorted = ids;
        std::ranges::sort(sorted);
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_Sort200DeviceIds)->Unit(benchmark::kMicrosecond);

}  // namespace
