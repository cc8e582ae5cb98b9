// The floating orb (medium, offscreen) left to its loops: the share of one
// core the process spends per second of event loop, beside the floor any
// animated face costs, a window of the same size repainting one ready image
// of the orb's size at the same rate; and one frame of the stage drawn into
// an image, beside copying a ready image of the same size.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "ivukit-ui/orb/art/ivu_council_art.h"
#include "ivukit-ui/orb/floating/ivu_floating_orb.h"
#include "ivukit/orb/stage/ivu_council_stage_model.h"
#include "support/qt_bench_main.h"

namespace {

using ivukitui::IvuFloatingOrb;

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds per wall second over `seconds` of the event loop.
double idleShare(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const double before = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    return (processCpuSeconds() - before) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

// The floor: a translucent window of the orb's size whose face repaints one
// ready image of the orb's size ten times a second.
class ReadyFace : public QWidget {
public:
    explicit ReadyFace(int side)
        : image_(*ivukitui::IvuCouncilArt::still(side, ivukit::IvuCouncilMark::Theme::dark, 1, 0.42)) {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(side, side);
        clock_.setInterval(100);
        connect(&clock_, &QTimer::timeout, this, [this] { update(); });
        clock_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
    QTimer clock_;
};

// Paints the orb through one whole pulse of its halo in small steps, so
// that every ready frame of the pulse is made before the loops are
// measured: a long-shown orb has made them all, while the loops' own
// frames meet some steps only after many pulses.
void makeReadyFrames(IvuFloatingOrb& panel) {
    auto& stage = panel.orb().stage();
    constexpr double step = 0.02;
    for (double t = 0; t < ivukit::IvuCouncilMotion::haloSeconds; t += step) {
        stage.advanceForTesting(step);
        stage.repaint();
    }
}

void orbIdle(benchmark::State& state) {
    const bool orb = state.range(0) == 1;
    double share = 0;
    int runs = 0;
    for (auto _ : state) {
        IvuFloatingOrb panel;
        panel.setOrbSize(ivukit::IvuOrbSize::medium);
        panel.setState(qevkit::HonestState::Kind::neverOpened);
        panel.setLabelShown(true);
        QWidget floor(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        floor.setAttribute(Qt::WA_TranslucentBackground);
        floor.resize(panel.size());
        auto* face = new ReadyFace(static_cast<int>(panel.panelGeometry().diameter()));
        face->setParent(&floor);
        if (orb) {
            panel.show();
            idleShare(0.5);  // exposed
            makeReadyFrames(panel);
        } else {
            floor.show();
        }
        idleShare(3);  // past the first paints
        share += idleShare(5);
        ++runs;
    }
    state.counters["cpu_percent_of_core"] = 100 * share / runs;
}
BENCHMARK(orbIdle)->Arg(0)->Arg(1)->ArgName("orb")->Iterations(2)->Unit(benchmark::kSecond);

void stageFrame(benchmark::State& state) {
    IvuFloatingOrb panel;
    panel.setOrbSize(ivukit::IvuOrbSize::medium);
    auto& stage = panel.orb().stage();
    stage.setOnScreenForTesting(true);
    panel.show();
    QImage target(stage.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        stage.advanceForTesting(0.1);
        target.fill(Qt::transparent);
        stage.render(&target, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(stageFrame)->Unit(benchmark::kMicrosecond);

// One frame as the shown window repaints it: through the backing store, as
// the loops' clock asks for it.
void windowFrame(benchmark::State& state) {
    IvuFloatingOrb panel;
    panel.setOrbSize(ivukit::IvuOrbSize::medium);
    panel.setLabelShown(true);
    auto& stage = panel.orb().stage();
    panel.show();
    idleShare(0.5);  // exposed, past the first paints
    for (auto _ : state) {
        stage.advanceForTesting(0.1);
        stage.repaint();
    }
}
BENCHMARK(windowFrame)->Unit(benchmark::kMicrosecond);

void readyImageCopy(benchmark::State& state) {
    const int side = static_cast<int>(ivukit::IvuOrbPanelGeometry{ivukit::IvuOrbSize::medium}.diameter());
    const QImage image = *ivukitui::IvuCouncilArt::still(side, ivukit::IvuCouncilMark::Theme::dark, 1, 0.42);
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.drawImage(0, 0, image);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(readyImageCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }
