// The connector doctor over 52 IDEs with 20 spool files each (about 10 MB):
// one evaluation of every row, against reading the same 1,040 tails in the
// same run. The evaluation is the tails plus parsing and the probes: about
// twice the tails alone (60 ms against 30 ms on one core of the CI machine).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/core/internet_date_time.h"

namespace {

constexpr int kFilesPerIDE = 20;
constexpr std::size_t kBytesPerFile = 10'000;

const qevkit::TimePoint kBenchNow{std::chrono::seconds(1'800'000'000)};

// A home with the spool filled, made once and removed at exit.
struct SpoolHome {
    std::string home;
    std::string root;
    std::vector<std::string> files;

    SpoolHome() {
        char pattern[] = "/tmp/vantorel-doctor-bench-XXXXXX";
        home = mkdtemp(pattern);
        root = home + "/.local/share/Vantorel/connectors";
        int n = 0;
        for (const qevkit::IDEConnectorEntry& e : qevkit::IDEConnectorCatalog::all()) {
            const std::string dir = root + "/spool/" + e.id;
            std::filesystem::create_directories(dir);
            for (int f = 0; f < kFilesPerIDE; ++f) {
                const std::string path = dir + "/s" + std::to_string(f) + ".jsonl";
                std::ofstream out(path, std::ios::binary);
                std::size_t written = 0;
                while (written < kBytesPerFile) {
                    const auto at = kBenchNow - std::chrono::minutes(++n % 5000);
                    const std::string line =
                        R"({"schema":"vl.connector.event/1","ide":")" + e.id + R"(","event":"file.edit","at":")" +
                        qevkit::InternetDateTime::utcSeconds(at) +
                        R"(","session":"bench","cwd":"/work/project","tool":"Edit","path":"/work/project/src/file.cpp"})";
                    out << line << '\n';
                    written += line.size() + 1;
                }
                files.push_back(path);
            }
        }
    }
    ~SpoolHome() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

const SpoolHome& spoolHome() {
    static SpoolHome h;
    return h;
}

void BM_DoctorEvaluate(benchmark::State& state) {
    const SpoolHome& h = spoolHome();
    const qevkit::ProjectDiscovery fs = qevkit::ProjectDiscovery::live();
    for (auto _ : state) {
        auto rows = qevkit::ConnectorDoctor::evaluate(h.home, h.root, kBenchNow, {}, fs);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DoctorEvaluate)->Unit(benchmark::kMillisecond);

void BM_ReadSameTails(benchmark::State& state) {
    const SpoolHome& h = spoolHome();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& f : h.files)
            if (auto tail = qevkit::ConnectorSpool::readTail(f, qevkit::ConnectorSpool::maxTailBytes))
                bytes += tail->bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadSameTails)->Unit(benchmark::kMillisecond);

}  // namespace
