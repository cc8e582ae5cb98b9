// Verifying a chain of stored governance events: every file read, decoded
// (which re-encodes it canonically and checks its digest) and its link to
// the one before checked, against SHA-256 over the same files' bytes in the
// same run.
//   VANTOREL_GOVERNANCE_BENCH_EVENTS  events in the chain (default 100,000)
//   VANTOREL_GOVERNANCE_BENCH_DIR     parent folder (default /tmp)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/governance/events/governance_event.h"

namespace {

using Steady = std::chrono::steady_clock;

// Reads the chain length from the environment. Unset gives 100,000; strtoul gives 0 for text that
// does not start with digits, and that leaves the chain empty.
std::size_t governanceBenchEvents() {
    const char* text = std::getenv("VANTOREL_GOVERNANCE_BENCH_EVENTS");
    return text ? std::strtoul(text, nullptr, 10) : 100'000;
}

// Builds the chain once in a fresh folder, one encoded event per file, each naming the digest of
// the event before it. The destructor removes the folder and everything in it. names keeps the
// files in chain order, and BM_VerifyChain walks them in that order to check each link.
struct GovernanceChainCorpus {
    std::string folder;
    std::vector<std::string> names;

    GovernanceChainCorpus() {
        const char* parent = std::getenv("VANTOREL_GOVERNANCE_BENCH_DIR");
        // mkdtemp rewrites the trailing XXXXXX in place, so pattern must be a writable buffer;
        // data() gives it the string's own storage.
        std::string pattern = std::string(parent ? parent : "/tmp") + "/vantorel-governance-bench-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        using P = qevkit::GovernanceProvenance;
        const qevkit::GovernanceProducer producer{{"local-device", P::locallyObserved},
                                                  {"qev-pipeline", P::declared},
                                                  {"qev-lifecycle-bridge", P::locallyObserved},
                                                  {"qev-triad", P::declared},
                                                  {"QEV Governance Engine", P::declared}};
        // Empty for the first event, so the chain starts with no previous digest. After that it
        // holds the digest of the event just made.
        std::optional<std::string> previous;
        // A fixed start makes every run write the same timestamps: event i is stamped start plus i
        // seconds.
        const auto start = qevkit::TimePoint{std::chrono::seconds{1'741'338'300}};
        const std::size_t count = governanceBenchEvents();
        for (std::size_t i = 0; i < count; ++i) {
            // The index in the finding name keeps each event ID, and so each file name, distinct;
            // for i = 2 the ID is qev-lifecycle-F2-created-acknowledged.
            const std::string finding = "F" + std::to_string(i);
            auto event = qevkit::GovernanceEvent::make(
                *qevkit::GovernanceEventID::make("qev-lifecycle-" + finding + "-created-acknowledged"),
                {"vantorel", "qev-pipeline", "qev-lifecycle-bridge", "qev-finding-" + finding}, producer,
                {std::string(64, '0'), std::nullopt, std::nullopt, std::nullopt},
                start + std::chrono::seconds(static_cast<long>(i)),
                {qevkit::GovernanceQevLifecyclePayload{finding, "CREATED", "ACKNOWLEDGED", 80, 80}}, previous);
            // This digest becomes the next event's previous digest, which is the link the verifier
            // compares.
            previous = event->integrity().eventDigest;
            names.push_back("event-" + event->eventID().rawValue() + ".json");
            std::ofstream(folder + "/" + names.back(), std::ios::binary)
                << qevkit::GovernanceEventCodec::encode(*event);
        }
    }
    ~GovernanceChainCorpus() { std::filesystem::remove_all(folder); }
};

// As a function-local static, the corpus is built on the first call, before any timing starts, and
// is shared by every run. Its destructor runs at program exit.
GovernanceChainCorpus& governanceCorpus() {
    static GovernanceChainCorpus corpus;
    return corpus;
}

void BM_VerifyChain(benchmark::State& state) {
    auto& c = governanceCorpus();
    // One directory descriptor serves every read below, so each file is opened by name relative to
    // the corpus folder.
    const int folderFd = ::open(c.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    double verifyMs = 0, hashMs = 0;
    std::size_t broken = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        std::optional<std::string> previous;
        for (const auto& name : c.names) {
            // 1 << 20 caps each file read at 1 MiB.
            const auto read = qevkit::QevSafeRead::regularFileOutcomeInFolder(folderFd, name, 1 << 20);
            const auto event = qevkit::GovernanceEventCodec::decode(read.bytes);
            // A file that fails to decode, or whose previous digest differs from the one carried,
            // counts as broken and clears previous. Every later event names a previous digest, so
            // it then fails against the empty value as well: if file 5 breaks, files 6 to the end
            // are counted too.
            if (!event || event->integrity().previousEventDigest != previous) {
                ++broken;
                previous.reset();
                continue;
            }
            previous = event->integrity().eventDigest;
        }
        auto t1 = Steady::now();
        // Summing the hex lengths gives DoNotOptimize a value that depends on every hash, so the
        // SHA-256 pass cannot be dropped as unused.
        std::size_t sink = 0;
        for (const auto& name : c.names) {
            const auto read = qevkit::QevSafeRead::regularFileOutcomeInFolder(folderFd, name, 1 << 20);
            sink += qevkit::sha256Hex(read.bytes).size();
        }
        benchmark::DoNotOptimize(sink);
        auto t2 = Steady::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        verifyMs += ms;
        hashMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // With UseManualTime, only the verify pass is reported as the iteration time; the hashing
        // pass is timed apart and feeds only the counters.
        state.SetIterationTime(ms / 1000);
    }
    ::close(folderFd);
    const double n = static_cast<double>(state.iterations());
    state.counters["events"] = static_cast<double>(c.names.size());
    state.counters["broken_links"] = static_cast<double>(broken);
    state.counters["verify_ms"] = verifyMs / n;
    state.counters["sha256_same_bytes_ms"] = hashMs / n;
    // Above 1 means verifying costs more than hashing the same bytes: for example, 600 ms of
    // verifying against 200 ms of hashing gives 3.
    state.counters["verify_over_sha256"] = verifyMs / hashMs;
}
BENCHMARK(BM_VerifyChain)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
