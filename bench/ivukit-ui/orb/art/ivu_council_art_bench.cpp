// The council mark's art at 126 points and scale 2 (252 pixels): drawn
// afresh (a new dim each time, so the arcs and their four blurred glows are
// painted), served from the cache, and the whole still; beside filling an
// image of the same size, the least any frame costs.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>

#include "ivukit-ui/orb/art/ivu_council_art.h"
#include "support/qt_bench_main.h"

namespace {

constexpr int kArtPixels = 252;
namespace Mark = ivukit::IvuCouncilMark;
using ArtPart = ivukitui::IvuCouncilArt::Part;

void artFill(benchmark::State& state) {
    QImage image(kArtPixels, kArtPixels, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(QColor(10, 8, 18));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(artFill);

// Each iteration a new thousandth of dim: a cache miss that draws. The
// iterations are capped so the cache stays a few megabytes.
void artArcsCold(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        const double dim = 0.2 + 0.001 * ++step;
        benchmark::DoNotOptimize(ivukitui::IvuCouncilArt::image(ArtPart::arcs, kArtPixels, Mark::Theme::dark, dim));
    }
}
BENCHMARK(artArcsCold)->Iterations(40)->Unit(benchmark::kMillisecond);

void artStillCold(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        const double halo = 0.2 + 0.001 * ++step;  // a new still over the cached parts
        benchmark::DoNotOptimize(ivukitui::IvuCouncilArt::still(kArtPixels, Mark::Theme::light, 0.9, halo));
    }
}
BENCHMARK(artStillCold)->Iterations(40)->Unit(benchmark::kMillisecond);

void artCached(benchmark::State& state) {
    ivukitui::IvuCouncilArt::image(ArtPart::arcs, kArtPixels, Mark::Theme::dark, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ivukitui::IvuCouncilArt::image(ArtPart::arcs, kArtPixels, Mark::Theme::dark, 1));
}
BENCHMARK(artCached);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
