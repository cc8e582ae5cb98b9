// The notes vault over 200 projects of three reviews each. A full compile
// into an empty folder is measured against writing the same notes' bytes to
// as many files in the same run; an unchanged recompile (the skip) against
// lstat of every note it tracks; the lint against reading the vault's bytes.
//   VANTOREL_VAULT_BENCH_PROJECTS  projects (default 200)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/lint/vault_lint.h"
#include "qevkit/vault/render/vault_renderer.h"

namespace {

namespace fs = std::filesystem;

// The environment variable sets the project count and falls back to 200 when unset.
int vaultBenchProjects() {
    const char* text = std::getenv("VANTOREL_VAULT_BENCH_PROJECTS");
    return text ? std::atoi(text) : 200;
}

// Builds a TimePoint from a count of seconds.
qevkit::TimePoint vaultBenchAt(long long seconds) { return qevkit::TimePoint{std::chrono::seconds{seconds}}; }

// Each project gets three reviews an hour apart with one finding from seat zen, HIGH in the first
// review and LOW in the others, plus one stamp per review.
qevkit::VaultInput vaultBenchInput() {
    using namespace qevkit;
    std::vector<VaultProject> projects;
    for (int p = 0; p < vaultBenchProjects(); ++p) {
        // For p = 7 the root is "/bench/p7/project7", and review r's id appends r, giving
        // "/bench/p7/project70" for r = 0.
        const std::string root = "/bench/p" + std::to_string(p) + "/project" + std::to_string(p);
        std::vector<QevReview> reviews;
        std::vector<std::string> stamps;
        for (int r = 0; r < 3; ++r) {
            QevReview review;
            review.id = root + std::to_string(r);
            review.createdAt = vaultBenchAt(1'741'100'000 - r * 3'600);
            review.projectName = "project" + std::to_string(p);
            review.headline = "review " + std::to_string(r);
            review.path = root + "/.qev/findings/qev_" + std::to_string(r) + ".json";
            review.panelComplete = true;
            QevMemberResult zen;
            zen.name = "zen";
            zen.ran = true;
            zen.summary = "read";
            QevFindingItem finding;
            finding.severity = r == 0 ? "HIGH" : "LOW";
            finding.title = "Finding " + std::to_string(r);
            finding.file = std::string("src/file" + std::to_string(r) + ".cpp");
            finding.line = 10 + r;
            zen.findings.push_back(finding);
            review.members.push_back(zen);
            reviews.push_back(review);
            // Every stamp is the review's path followed by the same fixed suffix.
            stamps.push_back(review.path + "|1:2:3:4.5:6.7");
        }
        projects.emplace_back(root, "project" + std::to_string(p), VaultListing::read(3), reviews,
                              std::vector<VaultDecision>{}, stamps);
        projects.back().shipped = VaultRead<std::vector<VaultCommit>>::read(
            {{"abc" + std::to_string(p), "change", vaultBenchAt(1'741'099'000)}});
        projects.back().ledgers = VaultRead<std::vector<VaultLedgerRow>>::read({});
    }
    VaultBylaws law({{VaultBylawRank::device, true, "1", "Device", "## Rule\n", "hash", std::nullopt}},
                    VaultReceipts::measured(vaultBenchAt(1'741'100'000), {}));
    // The input's instant is 400 seconds after the newest review.
    return VaultInput(vaultBenchAt(1'741'100'400), "UTC", std::move(projects), std::move(law), AppLocale::en,
                      L10n::shared());
}

// Returns a new, empty folder that mkdtemp has created.
std::string vaultBenchFolder() {
    std::string pattern = "/tmp/vantorel-vault-bench-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// Writes each note to its path under root, creating parent folders and fsyncing each file, with no
// temporary file or rename; notes whose file cannot be opened are skipped.
void vaultBenchWritePlain(const std::string& root, const std::vector<qevkit::VaultNote>& notes) {
    for (const auto& note : notes) {
        const std::string path = root + "/" + note.path;
        fs::create_directories(fs::path(path).parent_path());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        benchmark::DoNotOptimize(::write(fd, note.text.data(), note.text.size()));
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_VaultFullCompile(benchmark::State& state) {
    const auto input = vaultBenchInput();
    const std::string parent = vaultBenchFolder();
    // n numbers a fresh subfolder for each round, so every compile starts from an empty folder.
    int n = 0;
    for (auto _ : state) {
        const auto result = qevkit::VaultCompiler(parent + "/v" + std::to_string(n++)).compile(input);
        benchmark::DoNotOptimize(result);
    }
    fs::remove_all(parent);
}
BENCHMARK(BM_VaultFullCompile)->Unit(benchmark::kMillisecond);

void BM_VaultSameBytesWrittenPlainly(benchmark::State& state) {
    const auto input = vaultBenchInput();
    // The notes are rendered once, before timing, so only the file writes are measured.
    const auto notes = qevkit::VaultRenderer::render(input, {});
    const std::string parent = vaultBenchFolder();
    int n = 0;
    for (auto _ : state) vaultBenchWritePlain(parent + "/v" + std::to_string(n++), notes);
    fs::remove_all(parent);
}
BENCHMARK(BM_VaultSameBytesWrittenPlainly)->Unit(benchmark::kMillisecond);

void BM_VaultUnchangedRecompile(benchmark::State& state) {
    const auto input = vaultBenchInput();
    const std::string root = vaultBenchFolder();
    (void)qevkit::VaultCompiler(root).compile(input);
    for (auto _ : state) {
        const auto result = qevkit::VaultCompiler(root).compile(input);
        if (!result || !result->fastPath) state.SkipWithError("the recompile did not skip");
    }
    fs::remove_all(root);
}
BENCHMARK(BM_VaultUnchangedRecompile)->Unit(benchmark::kMillisecond);

void BM_VaultLstatOfItsNotes(benchmark::State& state) {
    const auto input = vaultBenchInput();
    const std::string root = vaultBenchFolder();
    (void)qevkit::VaultCompiler(root).compile(input);
    std::vector<std::string> paths;
    // Every entry is collected, folders included, so each one is lstat'ed in turn.
    for (const auto& entry : fs::recursive_directory_iterator(root)) paths.push_back(entry.path());
    for (auto _ : state)
        for (const auto& path : paths) {
            struct stat st {};
            benchmark::DoNotOptimize(::lstat(path.c_str(), &st));
        }
    fs::remove_all(root);
}
BENCHMARK(BM_VaultLstatOfItsNotes)->Unit(benchmark::kMillisecond);

void BM_VaultLint(benchmark::State& state) {
    const auto input = vaultBenchInput();
    const std::string root = vaultBenchFolder();
    (void)qevkit::VaultCompiler(root).compile(input);
    // The lint reads the folder the compile above produced, using the same input.
    for (auto _ : state) benchmark::DoNotOptimize(qevkit::VaultLint::lint(root, input));
    fs::remove_all(root);
}
BENCHMARK(BM_VaultLint)->Unit(benchmark::kMillisecond);

void BM_VaultReadItsBytes(benchmark::State& state) {
    const auto input = vaultBenchInput();
    const std::string root = vaultBenchFolder();
    (void)qevkit::VaultCompiler(root).compile(input);
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    // A 1 MiB buffer takes each note in one read call.
    std::string buffer(1 << 20, '\0');
    for (auto _ : state)
        for (const auto& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
            ::close(fd);
        }
    fs::remove_all(root);
}
BENCHMARK(BM_VaultReadItsBytes)->Unit(benchmark::kMillisecond);

}  // namespace
