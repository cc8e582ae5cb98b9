// A search answer of 100,000 plain rows read into exchanges with their
// stable ids, against splitting the same bytes into lines: the ratio of the
// two is what to watch.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "qevkit/history/bridge/kestrune_bridge.h"

namespace {

constexpr int kRows = 100000;

// Built once on first use: a header line, then 100,000 rows. The minute field cycles 0 to 59 with
// i % 60, and the role string alternates with the parity of i.
const std::string& searchAnswer() {
    static const std::string answer = [] {
        std::string text = "== 100000 matches ==\n";
        for (int i = 0; i < kRows; ++i)
            text += "[2026-03-01 09:" + std::to_string(i % 60) + "] org/app/main (" +
                    (i % 2 ? "user" : "assistant claude") + "): the parser keeps the rows plain, number " +
                    std::to_string(i) + " of the search\n";
        return text;
    }();
    return answer;
}

void ParseSearchAnswer(benchmark::State& state) {
    const std::string& text = searchAnswer();
    for (auto _ : state) {
        auto rows = qevkit::history::KestruneBridge::parseRows(text);
        benchmark::DoNotOptimize(rows.data());
    }
    // Both benchmarks report the same byte count per iteration, the whole answer's size, so their
    // rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void SplitIntoLines(benchmark::State& state) {
    const std::string& text = searchAnswer();
    for (auto _ : state) {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        // Each '\n' ends one line. The views point into text, so no row is copied. The answer ends
        // with '\n', so no trailing piece is left after the loop.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(std::string_view(text).substr(start, end - start));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(ParseSearchAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitIntoLines)->Unit(benchmark::kMillisecond);

}  // namespace
