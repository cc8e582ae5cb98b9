// The appcast of 500 items parsed, against one scan of the same text for its
// item openings.
#include <benchmark/benchmark.h>

#include <string>

#include "appupdate/updater/feed/appcast.h"

namespace {

const std::string& appcastOf500() {
    static const std::string feed = [] {
        std::string text = "<rss><channel><lastBuildDate>Tue, 01 Dec 2026 09:30:00 +0000</lastBuildDate>\n";
        for (int i = 0; i < 500; ++i) {
            const auto n = std::to_string(i);
            text += "<item><title>Vantorel 1." + n + "</title><sparkle:shortVersionString>1." + n +
                    "</sparkle:shortVersionString><sparkle:version>" + n +
                    "</sparkle:version><sparkle:minimumSystemVersion>2.31</sparkle:minimumSystemVersion>"
                    "<enclosure url=\"https://updates.example.com/Vantorel-1." +
                    n + ".tgz\" length=\"123456789\" sparkle:edSignature=\"" + std::string(88, 'A') + "\"/></item>\n";
        }
        return text + "</channel></rss>\n";
    }();
    return feed;
}

// Each iteration parses the whole 500-item text; appcastOf500 returns the same string every time,
// so building the text is never timed.
void BM_AppcastParse500(benchmark::State& state) {
    for (auto _ : state) {
        auto cast = appupdate::Appcast::parse(appcastOf500());
        // Checks every iteration that all 500 items came back, so a parse that drops items stops
        // the run with an error instead of being timed as a fast one.
        if (cast.items.size() != 500) state.SkipWithError("items lost");
        benchmark::DoNotOptimize(cast);
    }
}

void BM_AppcastOneScan(benchmark::State& state) {
    for (auto _ : state) {
        // The baseline counts "<item" only where whitespace, '>' or '/' follows, so a name such as
        // "<items" would not match; each item line here opens with "<item>".
        benchmark::DoNotOptimize(appupdate::Appcast::countMatches(R"(<item(?=[\s>/]))", appcastOf500()));
    }
}

// The scan row comes first and the full parse second, both in milliseconds, so the two read side
// by side.
BENCHMARK(BM_AppcastOneScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppcastParse500)->Unit(benchmark::kMillisecond);

}  // namespace
