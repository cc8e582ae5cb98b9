#pragma once
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "ivukit/orb/stage/ivu_council_stage_model.h"

namespace qevkitui {
class WindowExposure;
}

namespace ivukitui {

// The council mark as a living orb: the arcs turn one way and the planet
// the other, the halo pulses, glow and highlight follow the voice. A paint
// clock drives it, and runs only while the view is exposed and the model
// wants loops; otherwise it shows the flattened still. Clicks pass through
// to whatever hosts it.
//
// The loops are slow (a tenth of a pixel a frame at 30 frames a second), so
// they tick at the low end of the motion's frame-rate range and a press at
// the high end. A frame costs two transformed draws: what does not change
// is drawn once per model (the planet's three parts as one image, the
// halo's pulse as a few ready frames).
class IvuCouncilStageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;
    static constexpr int calmFramesPerSecond = 10;
    // Ready frames across the halo's swell: a step under a third of a
    // pixel at the largest orbs.
    static constexpr int haloSteps = 24;
    // Above this side in pixels the halo is drawn scaled instead: the
    // ready frames would hold megabytes.
    static constexpr int readyHaloMaxPixels = 256;
    // Lines per band of a transformed draw: under the height at which Qt
    // hands a fill to its thread pool.
    static constexpr int drawBandLines = 48;

    explicit IvuCouncilStageView(QWidget* parent = nullptr);

    const ivukit::IvuCouncilStageModel& model() const { return model_; }
    void setModel(const ivukit::IvuCouncilStageModel& model);
    // Whether the paint clock runs now, and at what interval.
    bool loopsRunning() const { return clock_.isActive(); }
    int clockInterval() const { return clock_.interval(); }
    Qt::TimerType clockType() const { return clock_.timerType(); }
    // The layers as last painted.
    const ivukit::IvuCouncilFrame& frame() const { return frame_; }
    // The mark's press scale as last painted.
    double pressScale() const { return pressScale_; }
    // Replaces the exposure test; for tests that run without a screen.
    void setOnScreenForTesting(std::optional<bool> onScreen);
    // Moves the loops' clock by `seconds`, as time passing would.
    void advanceForTesting(double seconds);
    // One beat of the loops' clock, as its timer gives it.
    void clockTickForTesting() { clockTick(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool onScreen() const;
    void syncLoops();
    // The layers and press at this moment.
    void advance();
    // A model or the clock moved: the next paint shows it.
    void tick();
    // The loops' clock: the frame of this moment, painted now.
    void clockTick();
    double seconds() const;
    double pressAt(double now) const;
    bool pressing(double now) const;
    // The ready images for the current paint key, dropped when it changes.
    void prepare(int pixels);
    const QImage& haloFrame(int step);
    const QImage& planetImage(double lightOpacity);

    ivukit::IvuCouncilStageModel model_;
    ivukit::IvuCouncilFrame frame_;
    QTimer clock_;
    QElapsedTimer elapsed_;
    double offset_ = 0;
    double pressFrom_ = 1;
    double pressTo_ = 1;
    double pressStart_ = -1;
    double pressScale_ = 1;
    std::optional<bool> onScreenForTesting_;
    std::string readyKey_;
    int readyPixels_ = 0;
    ivukit::IvuCouncilStageModel readyModel_;
    QImage arcs_;
    QRect arcsInk_;
    std::vector<QImage> haloFrames_;
    QImage planet_;
    QRect planetInk_;
    int planetLight_ = -1;
    qevkitui::WindowExposure* exposure_;
};

}  // namespace ivukitui
