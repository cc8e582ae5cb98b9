#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "ivukit/orb/stage/ivu_council_stage_model.h"

namespace qevkitui {
class WindowExposure;
}

namespace ivukitui {

// The council mark as a living orb: the arcs turn one way and the planet
// the other, the halo pulses, glow and highlight follow the voice. A paint
// clock at the motion budget's rate drives it, and runs only while the view
// is exposed and the model wants loops; otherwise it shows the flattened
// still. Clicks pass through to whatever hosts it.
class IvuCouncilStageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;

    explicit IvuCouncilStageView(QWidget* parent = nullptr);

    const ivukit::IvuCouncilStageModel& model() const { return model_; }
    void setModel(const ivukit::IvuCouncilStageModel& model);
    // Whether the paint clock runs now.
    bool loopsRunning() const { return clock_.isActive(); }
    // The layers as last painted.
    const ivukit::IvuCouncilFrame& frame() const { return frame_; }
    // The mark's press scale as last painted.
    double pressScale() const { return pressScale_; }
    // Replaces the exposure test; for tests that run without a screen.
    void setOnScreenForTesting(std::optional<bool> onScreen);
    // Moves the loops' clock by `seconds`, as time passing would.
    void advanceForTesting(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool onScreen() const;
    void syncLoops();
    void tick();
    double seconds() const;
    double pressAt(double now) const;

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
    qevkitui::WindowExposure* exposure_;
};

}  // namespace ivukitui
