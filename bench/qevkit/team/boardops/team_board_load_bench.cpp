#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/boardops/team_board_apply.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_presence_exchange.h"

namespace {

constexpr std::int64_t kLoadBenchNow = 1'800'000'000'000;

// A team of 200 devices and 1,000 sealed presence envelopes (five per
// device) under one team key, as a pull answers them.
struct BoardLoadCorpus {
    std::vector<qevkit::TeamKeyMaterial> keys{{"https://c.example", "team", 1, qevkit::TeamCrypto::randomKeyData()}};
    std::vector<qevkit::TeamDevicePresence> roster;
    nlohmann::json answer{{"presence", nlohmann::json::array()}};

    BoardLoadCorpus() {
        for (int i = 0; i < 200; ++i) {
            qevkit::TeamDevicePresence d;
            d.id = "device-" + std::to_string(i);
            d.name = "Device " + std::to_string(i);
            d.lastSeenAt = kLoadBenchNow - i * 7'000;
            if (i % 17 == 0) d.revokedAt = 1;
            d.fingerprint = "1a2b 3c4d 5e6f 7a8b 9c0d";
            roster.push_back(std::move(d));
        }
        for (int i = 0; i < 1000; ++i) {
            qevkit::TeamPresencePayload payload{1, kLoadBenchNow, {}};
            for (int s = 0; s < 3; ++s)
                payload.sessions.push_back({"s" + std::to_string(s), "project-" + std::to_string((i + s) % 9), "main",
                                            s % 2 ? "claude" : "codex", kLoadBenchNow, "assistant", 3, true, true});
            const auto sealed = *qevkit::TeamCrypto::seal(payload.toJson(), keys[0].rawKey);
            answer["presence"].push_back({{"deviceId", "device-" + std::to_string(i % 200)},
                                          {"ciphertext", qevkit::Base64::encode(sealed.ciphertext)},
                                          {"nonce", qevkit::Base64::encode(sealed.nonce)},
                                          {"keyEpoch", 1},
                                          {"updatedAt", kLoadBenchNow - i}});
        }
    }
};

const BoardLoadCorpus& boardLoadCorpus() {
    static const BoardLoadCorpus corpus;
    return corpus;
}

// What a board load costs the GUI thread: the roster and the opened
// presence taken into the board, and the roster rows the devices lens
// draws from it. The keyring, the network and the opening of the envelopes
// happen on the pool.
void BM_BoardLoadOnTheGuiThread(benchmark::State& state) {
    const auto& corpus = boardLoadCorpus();
    const auto opened = *qevkit::TeamPresenceExchange::decryptPresence(corpus.answer, corpus.keys);
    for (auto _ : state) {
        qevkit::TeamBoardState board;
        board.enrolled = true;
        board.deviceId = "device-3";
        qevkit::TeamBoardApply::roster(board, {corpus.roster, std::map<std::string, std::string>{}});
        qevkit::TeamBoardApply::presence(board, opened);
        benchmark::DoNotOptimize(board.rosterRows(kLoadBenchNow));
    }
}
BENCHMARK(BM_BoardLoadOnTheGuiThread)->Unit(benchmark::kMillisecond);

// The work the pool does for it: opening the 1,000 envelopes alone.
void BM_DecryptThousandEnvelopesAlone(benchmark::State& state) {
    const auto& corpus = boardLoadCorpus();
    for (auto _ : state)
        benchmark::DoNotOptimize(qevkit::TeamPresenceExchange::decryptPresence(corpus.answer, corpus.keys));
}
BENCHMARK(BM_DecryptThousandEnvelopesAlone)->Unit(benchmark::kMillisecond);

}  // namespace
