#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace {

// About 10 MB of agent log: mostly prose and paths, with a secret of some
// kind on roughly one line in twenty.
const std::string& mixedLog() {
    static const std::string text = [] {
        const char* prose[] = {
            "The reviewer read the diff and found nothing that changes behaviour.\n",
            "Running tests in /home/dev/projects/vantorel/build-debug/tests with 4 jobs.\n",
            "Écrit le fichier de configuration — 設定ファイルを書きました。\n",
            "warning: unused variable 'count' in src/qevkit/review/scan.cpp:118\n",
            "Session 4f2a resumed after 35 seconds; 12 findings pending, 3 acknowledged.\n",
            "git log --oneline | head -20 returned 20 lines of history for main.\n",
        };
        const char* secrets[] = {
            "export DB_PASSWORD=\"correct horse battery\"\n",
            "curl -H 'Authorization: Bearer abcDEF1234567890xyz' https://api.example.com\n",
            "DATABASE_URL=postgres://admin:s3cret@db.internal:5432/app?sslmode=require\n",
            "token ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8 was rotated\n",
            "jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U\n",
            "aws AKIAIOSFODNN7EXAMPLE key and sk-live0123456789abcdef in the env\n",
            "blob Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4fGh7jKl0nAb3dEf6h==\n",
        };
        std::mt19937 random(42);
        std::string out;
        out.reserve(10'500'000);
        while (out.size() < 10'000'000) {
            if (random() % 20 == 0)
                out += secrets[random() % std::size(secrets)];
            else
                out += prose[random() % std::size(prose)];
        }
        return out;
    }();
    return text;
}

void BM_PlainCopy(benchmark::State& state) {
    const std::string& text = mixedLog();
    for (auto _ : state) {
        std::string copy(text.size(), '\0');
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_RedactSecrets(benchmark::State& state) {
    const std::string& text = mixedLog();
    for (auto _ : state) {
        std::string out = qevkit::IvuRedaction::redactSecrets(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RedactSecrets)->Unit(benchmark::kMillisecond);

// Every expression over the whole text: what the anchored stretches save.
void BM_RedactSecretsScanningWholeText(benchmark::State& state) {
    const std::string& text = mixedLog();
    for (auto _ : state) {
        std::string out = qevkit::IvuRedaction::redactSecretsScanningWholeText(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RedactSecretsScanningWholeText)->Unit(benchmark::kMillisecond);

}  // namespace
