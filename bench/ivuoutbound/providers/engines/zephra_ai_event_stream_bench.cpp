/*
 * Measures decoding a streamed chat answer of about 5 MB, fed in 16 KiB slices, against only
 * splitting the same bytes at newlines. Both use one body that is built once, and both report
 * bytes processed so their throughput can be compared.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "ivuoutbound/providers/engines/zephra_ai_event_stream.h"

namespace {

// About 5 MB of a streamed chat answer, one small piece per event.
const std::string& streamedAnswer() {
    // The same small event is repeated until the body reaches 5 MiB, then the [DONE] line closes
    // it. Each event is a data line followed by a blank line.
    static const std::string body = [] {
        std::string out;
        const std::string event = "data: {\"choices\":[{\"delta\":{\"content\":\"word \"}}]}\n\n";
        while (out.size() < 5 * 1024 * 1024) out += event;
        out += "data: [DONE]\n\n";
        return out;
    }();
    return body;
}

// Decoding in 16 KiB chunks, as the client hands them on.
void BM_DecodeEventStream(benchmark::State& state) {
    const auto& body = streamedAnswer();
    for (auto _ : state) {
        std::size_t pieces = 0;
        // A fresh stream is made on each iteration. The callback counts the pieces and returns
        // true for every one.
        ivuoutbound::ZephraAIEventStream stream(ivuoutbound::ZephraAIEndpoint::Shape::openAIChat,
                                                [&](std::string_view) { return ++pieces, true; });
        // substr clamps the last slice to the bytes left. Slices fall mid-event, so the stream is
        // exercised with lines split across feeds.
        for (std::size_t at = 0; at < body.size(); at += 16384) stream.feed(std::string_view(body).substr(at, 16384));
        stream.finish();
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeEventStream)->Unit(benchmark::kMillisecond);

// The floor: only splitting the same bytes into lines.
void BM_SplitSameBytesIntoLines(benchmark::State& state) {
    const auto& body = streamedAnswer();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::string_view rest(body);
        // The body ends in "\n\n", so no bytes are left after the last newline.
        for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            benchmark::DoNotOptimize(rest.substr(0, end));
            rest.remove_prefix(end + 1);
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SplitSameBytesIntoLines)->Unit(benchmark::kMillisecond);

}  // namespace
