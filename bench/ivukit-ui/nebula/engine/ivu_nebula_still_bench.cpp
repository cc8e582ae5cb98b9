// A still nebula at 126 points and scale 2 (252 pixels): drawn by the
// OpenGL program afresh and from the engine's cache, and by the canvas orb
// with QPainter, beside filling an image of the same size, the least any
// frame costs. Without an OpenGL 3.3 context (no display, no driver) the
// GL rows report an error and the others still run. A software rasteriser,
// which the application declines, is measured too: it shows why.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>

#include "ivukit-ui/nebula/canvas/ivu_orb_canvas_core.h"
#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"
#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "support/qt_bench_main.h"

namespace {

constexpr int kNebulaPixels = 252;

void nebulaFill(benchmark::State& state) {
    QImage image(kNebulaPixels, kNebulaPixels, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(QColor(10, 8, 18));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(nebulaFill);

void nebulaStillGL(benchmark::State& state) {
    ivukitui::IvuNebulaEngine::allowSoftwareForTesting(true);
    if (!ivukitui::IvuNebulaEngine::isAvailable()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const auto uniforms = ivukit::IvuNebulaUniforms::make(ivukit::IvuNebulaPalette::ivu(), kNebulaPixels, kNebulaPixels,
                                                          ivukit::IvuMotionBudget::stillTime, 0.32, 0);
    for (auto _ : state) benchmark::DoNotOptimize(ivukitui::IvuNebulaEngine::renderFrame(kNebulaPixels, uniforms));
}
BENCHMARK(nebulaStillGL)->Unit(benchmark::kMillisecond);

void nebulaStillGLCached(benchmark::State& state) {
    ivukitui::IvuNebulaEngine::allowSoftwareForTesting(true);
    if (!ivukitui::IvuNebulaEngine::isAvailable()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const auto palette = ivukit::IvuNebulaPalette::ivu();
    ivukitui::IvuNebulaEngine::renderStill(kNebulaPixels, palette, ivukit::IvuMotionBudget::stillTime, 0.32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ivukitui::IvuNebulaEngine::renderStill(kNebulaPixels, palette,
                                                                        ivukit::IvuMotionBudget::stillTime, 0.32, 0));
}
BENCHMARK(nebulaStillGLCached);

void nebulaStillCanvas(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ivukitui::IvuOrbCanvasCore::render(
            kNebulaPixels, kNebulaPixels, 0, qevkit::IvuPlasma::ivu, 0, qevkit::Appearance::dark));
}
BENCHMARK(nebulaStillCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
