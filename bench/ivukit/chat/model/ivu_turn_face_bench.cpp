// Faces are made for every row at every render: what 1,000 of them cost,
// against only copying the same turns' strings.
#include <benchmark/benchmark.h>

#include "ivukit/chat/model/ivu_rich_line.h"
#include "ivukit/chat/model/ivu_turn_face.h"

namespace {

// A thousand turns. Even ids hold a one-line question; odd ids hold three answer lines, the first
// naming line i, so i = 3 gives "src/lock/mutex.rs:3.".
std::vector<ivukit::IvuTurn> faceBenchTurns() {
    std::vector<ivukit::IvuTurn> turns;
    for (int i = 0; i < 1000; ++i) {
        ivukit::IvuTurn turn;
        turn.id = i;
        turn.role = i % 2 == 0 ? ivukit::IvuTurn::Role::you : ivukit::IvuTurn::Role::ivu;
        turn.lines = i % 2 == 0 ? std::vector<std::string>{"What's the most serious finding in harbor?"}
                                : std::vector<std::string>{"HIGH in src/lock/mutex.rs:" + std::to_string(i) + ".",
                                                           "It is in tools/run.sh, at line 7.",
                                                           "The other seats found nothing worse."};
        turns.push_back(std::move(turn));
    }
    return turns;
}

void facesForThousandTurns(benchmark::State& state) {
    const auto turns = faceBenchTurns();
    // Fetched once outside the loop, so the template's own cost is not timed.
    const std::string where = ivukit::IvuRichLine::whereTemplate();
    for (auto _ : state)
        for (const auto& turn : turns) benchmark::DoNotOptimize(ivukit::IvuTurnFace::of(turn, where));
}
BENCHMARK(facesForThousandTurns)->Unit(benchmark::kMillisecond);

void copyingTheirStrings(benchmark::State& state) {
    const auto turns = faceBenchTurns();
    for (auto _ : state)
        for (const auto& turn : turns) {
            // The baseline copies each turn's lines vector, measuring what holding the same
            // strings costs without building a face.
            std::vector<std::string> lines = turn.lines;
            benchmark::DoNotOptimize(lines);
        }
}
BENCHMARK(copyingTheirStrings)->Unit(benchmark::kMillisecond);

}  // namespace
