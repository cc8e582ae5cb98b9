#pragma once
#include <QWidget>

#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukitui {

class IvuOrbStageView;

// The assistant's second face, with the same inputs as `IvuOrbView`: the
// layered stage with a halo, two glows and a sheen around the nebula core,
// drawn by the shader engine or, without one, by the canvas orb. The
// widget is the stage's square, 2.3 x the orb's size, so the halo and
// glows have room (child widgets cannot draw outside their parent); the
// orb's disc is `discRect()` in its middle. Clicks go to whatever hosts it.
class IvuPellumOrbView : public QWidget {
    Q_OBJECT
public:
    explicit IvuPellumOrbView(double size = 90, QWidget* parent = nullptr);

    void setVoice(const ivukit::IvuVoiceState& voice);
    void setState(qevkit::HonestState::Kind state);
    void setSize(double size);
    void setPlasma(const qevkit::IvuPlasma::PlasmaSet& plasma);
    void setSurface(ivukit::IvuOrbSurface surface);
    void setLauncher(bool launcher);
    void setPressed(bool pressed);

    const ivukit::IvuVoiceState& voice() const { return voice_; }
    qevkit::HonestState::Kind state() const { return state_; }
    double orbSize() const { return size_; }
    IvuOrbStageView& stage() { return *stage_; }
    QRect discRect() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    int side() const;

    ivukit::IvuVoiceState voice_;
    qevkit::HonestState::Kind state_ = qevkit::HonestState::Kind::neverOpened;
    double size_;
    qevkit::IvuPlasma::PlasmaSet plasma_ = qevkit::IvuPlasma::ivu;
    ivukit::IvuOrbSurface surface_ = ivukit::IvuOrbSurface::desktop;
    bool launcher_ = false;
    bool pressed_ = false;
    IvuOrbStageView* stage_;
};

}  // namespace ivukitui
