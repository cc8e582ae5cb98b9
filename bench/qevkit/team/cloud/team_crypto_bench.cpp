/*
 * Times the two costly team crypto paths against their floors: wrapping one team key to 200 device
 * keys against bare ECDH derivations, and opening 1,000 presence envelopes through the exchange
 * against AES-GCM alone. Keys and envelopes are made outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_presence.h"
#include "qevkit/team/cloud/team_presence_exchange.h"

namespace {

namespace Crypto = qevkit::TeamCrypto;

// Each device gets a freshly generated key pair, and the result of newKeyPair is dereferenced
// directly.
std::vector<Crypto::KeyPair> benchDevices(std::size_t count) {
    std::vector<Crypto::KeyPair> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(*Crypto::newKeyPair());
    return out;
}

// A share to 200 devices: one wrap (ephemeral key, ECDH, HKDF, AES-GCM) each.
void BM_WrapKeyTo200Devices(benchmark::State& state) {
    const auto devices = benchDevices(200);
    // One team key is wrapped in turn to every device's public key.
    const std::string key = Crypto::randomKeyData();
    for (auto _ : state)
        for (const auto& d : devices) benchmark::DoNotOptimize(Crypto::wrap(key, d.publicKey));
}
BENCHMARK(BM_WrapKeyTo200Devices)->Unit(benchmark::kMillisecond);

// The floor of the share: 200 bare ECDH derivations.
void BM_Bare200EcdhDerivations(benchmark::State& state) {
    const auto devices = benchDevices(200);
    // One own key pair is set against each device's public key, giving the same number of
    // derivations as wraps.
    const auto own = *Crypto::newKeyPair();
    for (auto _ : state)
        for (const auto& d : devices) benchmark::DoNotOptimize(Crypto::sharedSecret(own.privateKey, d.publicKey));
}
BENCHMARK(BM_Bare200EcdhDerivations)->Unit(benchmark::kMillisecond);

// Holds 1,000 envelopes of one payload sealed under one key. The raw sealed values feed the
// AES-GCM floor, and the base64 JSON answer feeds the exchange.
struct PresenceEnvelopes {
    std::string key = Crypto::randomKeyData();
    std::vector<Crypto::Sealed> sealed;
    nlohmann::json answer{{"presence", nlohmann::json::array()}};

    PresenceEnvelopes() {
        qevkit::TeamPresencePayload payload{1, 5, {}};
        for (int i = 0; i < 3; ++i)
            payload.sessions.push_back(
                {"s" + std::to_string(i), "project", "main", "code", 1, "assistant", 4, true, true});
        for (int i = 0; i < 1000; ++i) {
            sealed.push_back(*Crypto::seal(payload.toJson(), key));
            // The device ids are d0 to d999, and keyEpoch 1 matches the epoch of the key material
            // built in the benchmark below.
            answer["presence"].push_back({{"deviceId", "d" + std::to_string(i)},
                                          {"ciphertext", qevkit::Base64::encode(sealed.back().ciphertext)},
                                          {"nonce", qevkit::Base64::encode(sealed.back().nonce)},
                                          {"keyEpoch", 1},
                                          {"updatedAt", 1}});
        }
    }
};

// Opening 1,000 presence envelopes: base64, AES-GCM, the payload's JSON.
void BM_Open1000PresenceEnvelopes(benchmark::State& state) {
    const PresenceEnvelopes e;
    // The key material carries epoch 1 and the same key the envelopes were sealed with.
    const std::vector<qevkit::TeamKeyMaterial> keys{{"e", "t", 1, e.key}};
    for (auto _ : state) benchmark::DoNotOptimize(qevkit::TeamPresenceExchange::decryptPresence(e.answer, keys));
}
BENCHMARK(BM_Open1000PresenceEnvelopes)->Unit(benchmark::kMillisecond);

// AES-GCM alone over the same bytes.
void BM_AesGcmAloneOver1000Envelopes(benchmark::State& state) {
    const PresenceEnvelopes e;
    // The raw ciphertexts are opened directly, without base64 or JSON.
    for (auto _ : state)
        for (const auto& s : e.sealed) benchmark::DoNotOptimize(Crypto::open(s.ciphertext, s.nonce, e.key));
}
BENCHMARK(BM_AesGcmAloneOver1000Envelopes)->Unit(benchmark::kMillisecond);

}  // namespace
