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

// The same kind of log with no secret in it: the rate adversarial texts are
// measured against.
const std::string& plainProse() {
    static const std::string text = [] {
        const char* prose[] = {
            "The reviewer read the diff and found nothing that changes behaviour.\n",
            "Running tests in /home/dev/projects/vantorel/build-debug/tests with 4 jobs.\n",
            "Écrit le fichier de configuration — 設定ファイルを書きました。\n",
            "warning: unused variable 'count' in src/qevkit/review/scan.cpp:118\n",
            "Session 4f2a resumed after 35 seconds; 12 findings pending, 3 acknowledged.\n",
        };
        std::mt19937 random(42);
        std::string out;
        while (out.size() < 10'000'000) out += prose[random() % std::size(prose)];
        return out;
    }();
    return text;
}

void BM_RedactPlainProse(benchmark::State& state) {
    const std::string& text = plainProse();
    for (auto _ : state) {
        std::string out = qevkit::IvuRedaction::redactSecrets(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RedactPlainProse)->Unit(benchmark::kMillisecond);

// A megabyte of one unit over and over, each built to make a pattern start
// again and again inside one long stretch. Aim: none below a tenth of plain
// prose's rate.
void BM_RedactAdversarial(benchmark::State& state, std::string unit) {
    std::string text;
    while (text.size() < (1u << 20)) text += unit;
    for (auto _ : state) {
        std::string out = qevkit::IvuRedaction::redactSecrets(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_RedactAdversarial, unclosed_key_headers, std::string("-----BEGIN RSA PRIVATE KEY-----\n"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, key_headers_one_line, std::string("-----BEGIN PRIVATE KEY-----"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, TOKEN, std::string("TOKEN"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, TOKEN_words, std::string("TOKEN "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, names_and_signs, std::string("X_TOKEN="))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, names_and_quotes, std::string("X_TOKEN=\""))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, names_and_spaces, std::string("X_TOKEN= "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, jwt_starts, std::string("eyJ-"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, bearer_words, std::string("bearer "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, token_words, std::string("token \t"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, key_prefixes, std::string("sk-"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, key_dash_prefixes, std::string("key-"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, aws_prefixes, std::string("AKIA"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, scheme_separators, std::string("a://"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, letters_only, std::string("a"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactAdversarial, kelvin_sign_words, std::string("to\u212Aen "))->Unit(benchmark::kMillisecond);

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
