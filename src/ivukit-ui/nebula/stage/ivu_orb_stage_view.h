#pragma once
#include <optional>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "ivukit/orb/layered/ivu_orb_stage_model.h"

namespace qevkitui {
class WindowExposure;
}

namespace ivukitui {

class IvuOrbStageOverlay;

// The layered orb: a radial halo behind the disc, two soft glows around
// the core, the launcher's shadow, the nebula core in the middle (live,
// still or the canvas orb) and a blurred sheen on top. The Pellum loops
// (bob, halo, core, glows, sheen) play on a paint clock at 30 frames a
// second, installed only while the stage is shown in an exposed window and
// its face has loops; the level and the press are short reactions that
// hold their end values. Clicks pass through.
class IvuOrbStageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;

    explicit IvuOrbStageView(QWidget* parent = nullptr);

    // Takes a model and content and does only the work their changes need.
    void apply(const ivukit::IvuOrbStageModel& model, const ivukit::IvuOrbNebulaContent& content);

    const ivukit::IvuOrbStageModel& model() const { return model_; }
    const std::optional<ivukit::IvuOrbNebulaContent>& nebulaContent() const { return content_; }
    // The current core view: a live view, a still view or the canvas orb.
    QWidget* nebulaView() const { return nebulaView_; }
    const std::optional<ivukit::IvuPellumFace>& installedLoops() const { return installedLoops_; }
    bool clockRunning() const { return clock_.isActive(); }

    // The stage's animated values at the moment last computed.
    struct Moment {
        ivukit::IvuLayerTransform bob;
        double haloOpacity = 0.75;
        double haloScale = 1;
        double coreScale = 1;
        ivukit::IvuGlowShadow glows[2];
        double sheenOpacity = 0.55;
        double sheenDX = 0, sheenDY = 0;  // y up
        double press = 1;
    };
    const Moment& moment() const { return moment_; }
    // The core's disc square and the sheen's rectangle, y down.
    QRectF discSquare() const;
    QRectF sheenRect() const;

    void setOnScreenForTesting(std::optional<bool> onScreen);
    // Moves the clock by `seconds`, as time passing would.
    void advanceForTesting(double seconds);
    int layoutsForTesting() const { return layouts_; }
    int haloPaintsForTesting() const { return haloPaints_; }
    int loopInstallsForTesting() const { return loopInstalls_; }
    int levelReactionsForTesting() const { return levelReactions_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class IvuOrbStageOverlay;
    void setNebula(const ivukit::IvuOrbNebulaContent& content);
    void install(QWidget* view);
    void layoutLayers();
    void paintHalo();
    void syncLoops();
    void removeLoops();
    void followLevel();
    void press(bool pressed);
    void tick();
    bool onScreen() const;
    double seconds() const;
    double reactionAt(double from, double to, double start, double duration, double now) const;
    bool reacting(double now) const;
    void placeNebula();
    void paintSheen(QPainter& painter);

    ivukit::IvuOrbStageModel model_;
    std::optional<ivukit::IvuOrbNebulaContent> content_;
    QWidget* nebulaView_ = nullptr;
    IvuOrbStageOverlay* overlay_;
    qevkitui::WindowExposure* exposure_;
    std::optional<ivukit::IvuPellumFace> installedLoops_;
    std::pair<double, double> installedGeometry_{0, 0};
    bool laidOut_ = false;
    std::optional<bool> onScreenForTesting_;
    QTimer clock_;
    QElapsedTimer elapsed_;
    double offset_ = 0;
    double installedAt_ = 0;
    // The reactions: from, to, start (seconds; negative: settled).
    double levelFrom_ = 1, levelTo_ = 1, levelStart_ = -1;
    double pressFrom_ = 1, pressTo_ = 1, pressStart_ = -1;
    ivukit::IvuGlowShadow restingGlows_[2];
    Moment moment_;
    ivukit::IvuRadialGradient halo_;
    int layouts_ = 0;
    int haloPaints_ = 0;
    int loopInstalls_ = 0;
    int levelReactions_ = 0;
};

}  // namespace ivukitui
