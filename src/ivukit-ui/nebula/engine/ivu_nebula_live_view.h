#pragma once
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/orb/nebula/ivu_nebula_clock.h"

class QOpenGLShaderProgram;
class QOpenGLFramebufferObject;

namespace qevkitui {
class WindowExposure;
}

namespace ivukitui {

// The live nebula: ticks at the plan's frame rate while it is shown in an
// exposed window, advances the nebula's clocks and draws one frame a tick;
// stopped otherwise, keeping its clocks. It draws nothing when its own
// context cannot build the program.
class IvuNebulaLiveView : public QOpenGLWidget, protected QOpenGLExtraFunctions {
    Q_OBJECT
public:
    explicit IvuNebulaLiveView(QWidget* parent = nullptr);
    ~IvuNebulaLiveView() override;

    void setPlan(const ivukit::IvuNebulaPlan& plan);
    void setPalette(const ivukit::IvuNebulaPalette& palette);
    const ivukit::IvuNebulaPlan& plan() const { return plan_; }
    const ivukit::IvuNebulaPalette& palette() const { return palette_; }
    const ivukit::IvuNebulaClock& clock() const { return clock_; }

    bool running() const { return running_; }
    int tickerFPS() const { return tickerFPS_; }
    // Starts, retunes or stops the ticker from the plan and the view's
    // exposure; called on every change of either.
    void applyRunState();
    // The drawable's side in pixels for the view's size.
    QSize drawableSize() const { return drawable_; }

    // Replaces the window answers (in a window, exposed) in tests.
    void setOnScreenForTesting(std::optional<bool> onScreen);
    int redrawRequestsForTesting() const { return redrawRequests_; }
    int drawsForTesting() const { return draws_; }
    // One tick as the ticker gives it, at `now` seconds.
    void tickForTesting(double now);

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool onScreen(bool& hasWindow) const;
    void resizeDrawable(bool redraw);
    double now() const;

    ivukit::IvuNebulaPlan plan_ = ivukit::IvuNebulaPlan::still(ivukit::IvuMotionBudget::stillTime, 0);
    ivukit::IvuNebulaPalette palette_ = ivukit::IvuNebulaPalette::ivu();
    ivukit::IvuNebulaClock clock_;
    QTimer ticker_;
    int tickerFPS_ = 0;
    bool running_ = false;
    bool advancePending_ = false;
    std::optional<bool> onScreenForTesting_;
    int redrawRequests_ = 0;
    int draws_ = 0;
    QSize drawable_{1, 1};
    QElapsedTimer elapsed_;
    qevkitui::WindowExposure* exposure_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    unsigned vertexArray_ = 0;
    std::unique_ptr<QOpenGLFramebufferObject> frame_;
};

// One still nebula frame from the engine's cache, drawn to fill the view;
// empty when the engine gives none.
class IvuStillOrbView : public QWidget {
    Q_OBJECT
public:
    explicit IvuStillOrbView(QWidget* parent = nullptr);

    // Renders or reuses the frame for a `size`-point orb.
    void showStill(const ivukit::IvuNebulaPlan& plan, const ivukit::IvuNebulaPalette& palette, double size);
    const std::optional<std::string>& key() const { return key_; }
    bool hasImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> key_;
    QImage image_;
};

}  // namespace ivukitui
