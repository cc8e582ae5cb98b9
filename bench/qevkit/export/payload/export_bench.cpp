// The data export of 10,000 reviews with finding bodies: the whole export
// (rows with every free text scrubbed, written into the file's text in four
// parts at once, written privately) against writing the same rows' bytes
// alone, the scrubbing alone, and the whole export on one thread, in the
// same run. The counters give each phase per export and the share of the
// whole that redaction takes. ReadAgain: the same export of reviews as the
// application's refresh holds them, their findings' long texts left out, so
// the export reads each record file again, the records in their projects'
// folders as a home holds them (the reviews take them in turn); against
// writing its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/export/payload/export_file.h"
#include "qevkit/export/payload/export_payload.h"
#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_review.h"

namespace {

using Clock = std::chrono::steady_clock;

// As the application makes it: the review rows in chunks on a thread a
// core, at most eight.
const unsigned kParts = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);

std::vector<qevkit::QevReview> reviews(int count) {
    std::vector<qevkit::QevReview> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qevkit::QevReview r;
        r.id = "review-" + std::to_string(i);
        r.projectName = "project-" + std::to_string(i % 40);
        r.repoRoot = "/home/alice/src/project-" + std::to_string(i % 40);
        r.scope = "last-commit";
        r.headline = "QEV · 2 HIGH in parser";
        r.triggerSource = "hook";
        r.status = "unread";
        r.path = r.repoRoot + "/.qev/findings/" + r.id + ".json";
        for (const char* seat : {"zizev", "echo", "zen", "obsidian"}) {
            qevkit::QevMemberResult m;
            m.name = seat;
            m.ran = true;
            m.verdict = "issues";
            m.summary = "The change touches the parser and the request handler; two findings need a look.";
            for (int f = 0; f < 2; ++f) {
                qevkit::QevFindingItem item;
                item.severity = f == 0 ? "HIGH" : "LOW";
                item.title = "Unchecked index in tokenizer loop";
                item.detail =
                    "The loop reads tokens[i + 1] without checking the bound; a trailing operator reads past the "
                    "end. Seen while replaying the request log, where the client sent Authorization: Bearer "
                    "abc123def456ghi789 in a header the handler echoes back. Guard the read and drop the echo.";
                item.file = "src/parser/tokenizer.cpp";
                item.line = 120 + f;
                m.findings.push_back(item);
            }
            r.members.push_back(m);
        }
        list.push_back(std::move(r));
    }
    return list;
}

// The same bytes written with nothing to build or scrub, then the whole
// export made on kParts threads and written: the milliseconds of each added to
// `writing` and `whole`.
void writeThenExport(benchmark::State& state, const std::string& data, const qevkit::ExportSnapshot& snapshot,
                     const std::string& path, double& writing, double& whole) {
    const auto bWrite = Clock::now();
    if (!qevkit::ExportFile::write(data, path)) state.SkipWithError("write failed");
    const auto a = Clock::now();
    {
        const qevkit::ExportText text =
            qevkit::ExportPayload::textInPieces(qevkit::ExportKind::qev, snapshot, false, kParts);
        if (!qevkit::ExportFile::write(text.views(), path)) state.SkipWithError("write failed");
    }
    const auto c = Clock::now();
    whole += std::chrono::duration<double, std::milli>(c - a).count();
    writing += std::chrono::duration<double, std::milli>(a - bWrite).count();
}

void BM_ExportReviewsWithBodies(benchmark::State& state) {
    const auto list = reviews(static_cast<int>(state.range(0)));
    const std::string folder = std::filesystem::temp_directory_path() / "vantorel-export-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/qev.json";
    qevkit::ExportSnapshot snapshot;
    snapshot.reviews = list;

    // The export's bytes, made once beforehand.
    const std::string data = qevkit::ExportPayload::text(qevkit::ExportKind::qev, snapshot, false, kParts);
    double whole = 0, writing = 0, scrubbing = 0, oneThread = 0;
    for (auto _ : state) {
        writeThenExport(state, data, snapshot, path, writing, whole);
        const auto c = Clock::now();
        // Redaction alone over the same free texts.
        std::size_t out = 0;
        for (const qevkit::QevReview& r : list) {
            out +=
                qevkit::ExportScrub::scrubText(r.projectName).size() +
                qevkit::ExportScrub::scrubText(r.repoRoot).size() + qevkit::ExportScrub::scrubText(r.headline).size() +
                qevkit::ExportScrub::scrubText(r.triggerSource).size() + qevkit::ExportScrub::scrubText(r.path).size();
            for (const auto& m : r.members) {
                out += qevkit::ExportScrub::scrubText(m.summary).size();
                for (const auto& f : m.findings)
                    out += qevkit::ExportScrub::scrubText(f.title).size() +
                           qevkit::ExportScrub::scrubText(f.detail).size() +
                           qevkit::ExportScrub::scrubText(*f.file).size();
            }
        }
        benchmark::DoNotOptimize(out);
        const auto d = Clock::now();
        // The whole export on one thread.
        {
            const qevkit::ExportText one =
                qevkit::ExportPayload::textInPieces(qevkit::ExportKind::qev, snapshot, false, 1);
            if (!qevkit::ExportFile::write(one.views(), path)) state.SkipWithError("write failed");
        }
        const auto e = Clock::now();
        scrubbing += std::chrono::duration<double, std::milli>(d - c).count();
        oneThread += std::chrono::duration<double, std::milli>(e - d).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = whole / n;
    state.counters["write_same_bytes_ms"] = writing / n;
    state.counters["redaction_ms"] = scrubbing / n;
    state.counters["redaction_share"] = scrubbing / whole;
    state.counters["export_over_write"] = whole / writing;
    state.counters["one_thread_ms"] = oneThread / n;
    state.counters["one_thread_over_write"] = oneThread / writing;
    state.counters["bytes"] = static_cast<double>(data.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportReviewsWithBodies)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each review written as the worker's record in its project's folder under
// `folder`, read back and its long texts left out, as the refresh's cache
// holds it.
std::vector<qevkit::QevReview> heldAsRead(const std::vector<qevkit::QevReview>& list, const std::string& folder) {
    const qevkit::SystemClock clock;
    std::vector<qevkit::QevReview> out;
    out.reserve(list.size());
    for (const qevkit::QevReview& r : list) {
        nlohmann::json members = nlohmann::json::object();
        for (const auto& m : r.members) {
            nlohmann::json findings = nlohmann::json::array();
            for (const auto& f : m.findings)
                findings.push_back({{"severity", f.severity},
                                    {"title", f.title},
                                    {"detail", f.detail},
                                    {"file", f.file.value_or("")},
                                    {"line", f.line.value_or(0)}});
            members[m.name] = {{"ran", m.ran}, {"verdict", m.verdict}, {"summary", m.summary}, {"findings", findings}};
        }
        const nlohmann::json record = {
            {"id", r.id},
            {"created_at", "2026-01-01T10:00:00Z"},
            {"scope", r.scope},
            {"headline", r.headline},
            {"project", {{"id", r.projectName}, {"display_name", r.projectName}, {"repo_root", r.repoRoot}}},
            {"trigger", {{"source", r.triggerSource}}},
            {"members", members}};
        const std::string project = folder + "/" + r.projectName;
        std::filesystem::create_directories(project);
        const std::string path = project + "/" + r.id + ".json";
        std::ofstream(path) << record.dump();
        auto read = qevkit::QevService::parseReview(path, {}, clock);
        if (!read) continue;
        qevkit::QevFindingBodies::leaveOut(*read, *qevkit::QevRecordStamp::of(path));
        out.push_back(std::move(*read));
    }
    return out;
}

void BM_ExportReviewsReadAgain(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "vantorel-export-bench-again";
    std::filesystem::create_directories(folder + "/records");
    const auto list = heldAsRead(reviews(static_cast<int>(state.range(0))), folder + "/records");
    const std::string path = folder + "/qev.json";
    qevkit::ExportSnapshot snapshot;
    snapshot.reviews = list;
    const std::string data = qevkit::ExportPayload::text(qevkit::ExportKind::qev, snapshot, false, kParts);
    double whole = 0, writing = 0;
    for (auto _ : state) writeThenExport(state, data, snapshot, path, writing, whole);
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = whole / n;
    state.counters["write_same_bytes_ms"] = writing / n;
    state.counters["export_over_write"] = whole / writing;
    state.counters["bytes"] = static_cast<double>(data.size());
    state.counters["reviews"] = static_cast<double>(list.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportReviewsReadAgain)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
