// The answer gates over a 40-sentence answer streamed in small chunks,
// beside splitting the same answer into sentences alone.
#include <benchmark/benchmark.h>

#include "ivukit/brain/local/ivu_answer_gates.h"
#include "qevkit/review/seats/honest_state.h"

namespace {

// Twenty projects, all watched, all set up and all completeWithFindings at HIGH. Project i has i
// findings, so counts run from 0 to 19.
ivukit::IvuFactSheet gatesBenchSheet() {
    ivukit::IvuFactSheet sheet;
    for (int i = 0; i < 20; ++i)
        sheet.projects.push_back(
            ivukit::IvuFactSheet::Project::make({.name = "project" + std::to_string(i),
                                                 .watched = true,
                                                 .hasReviewSetUp = true,
                                                 .stateWord = qevkit::word(ivukit::HonestKind::completeWithFindings),
                                                 .maxSeverity = "HIGH",
                                                 .findingCount = i,
                                                 .kind = ivukit::HonestKind::completeWithFindings}));
    return sheet;
}

std::vector<std::string> gatesBenchChunks() {
    std::string answer;
    // Forty sentences that pass through the 20 projects twice. Each names project i % 20 with i %
    // 20 findings at HIGH, so every claim matches the sheet.
    for (int i = 0; i < 40; ++i)
        answer += "project" + std::to_string(i % 20) + " has " + std::to_string(i % 20) + " findings at HIGH. ";
    std::vector<std::string> chunks;
    // Cuts the answer into 7-byte pieces with no regard for word or sentence ends, as a stream
    // might. The last piece can be shorter.
    for (std::size_t at = 0; at < answer.size(); at += 7) chunks.push_back(answer.substr(at, 7));
    return chunks;
}

void BM_GatesOnStreamedAnswer(benchmark::State& state) {
    const ivukit::IvuFactSheet sheet = gatesBenchSheet();
    const std::vector<std::string> chunks = gatesBenchChunks();
    for (auto _ : state) {
        // A new gate each iteration, so nothing carries over between runs. It gets every chunk in
        // order, and finish ends the answer.
        ivukit::IvuLocalBrain::IvuAnswerGate gate("How are my projects?", sheet, ivukit::IvuPersona::withId("ivu"),
                                                  ivukit::IvuResponseLength::long_, ivukit::AppLocale::en,
                                                  ivukit::IvuLocaleLexicon::byLocale());
        for (const std::string& c : chunks) gate.feed(c);
        benchmark::DoNotOptimize(gate.finish());
    }
}

void BM_SplitSentencesOnly(benchmark::State& state) {
    const std::vector<std::string> chunks = gatesBenchChunks();
    for (auto _ : state) {
        std::string buffer;
        std::size_t count = 0;
        for (const std::string& c : chunks) {
            // The baseline appends each chunk and calls nextSentence on the growing buffer until
            // it returns false, so the splitting runs at the same chunk boundaries the gate sees.
            buffer += c;
            while (ivukit::IvuLocalBrain::nextSentence(buffer)) ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

// The gates row reports in milliseconds and the cheaper split row in microseconds.
BENCHMARK(BM_GatesOnStreamedAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitSentencesOnly)->Unit(benchmark::kMicrosecond);
