#pragma once
#include <QWidget>

#include "ivukit-ui/orb/view/ivu_council_stage_view.h"
#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukitui {

// The assistant's face wherever it appears: the voice state and the review
// state of the project it speaks for, drawn as the council mark, with one
// accessibility label. Clicks go to whatever hosts it.
class IvuOrbView : public QWidget {
    Q_OBJECT
public:
    explicit IvuOrbView(double size = 90, QWidget* parent = nullptr);

    void setVoice(const ivukit::IvuVoiceState& voice);
    void setState(qevkit::HonestState::Kind state);
    void setSize(double size);
    // A night surface always draws in the dark palette.
    void setSurface(ivukit::IvuOrbSurface surface);
    void setLauncher(bool launcher) { launcher_ = launcher; }
    void setPressed(bool pressed);

    const ivukit::IvuVoiceState& voice() const { return voice_; }
    qevkit::HonestState::Kind state() const { return state_; }
    double orbSize() const { return size_; }
    IvuCouncilStageView& stage() { return *stage_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    ivukit::IvuVoiceState voice_;
    qevkit::HonestState::Kind state_ = qevkit::HonestState::Kind::neverOpened;
    double size_;
    ivukit::IvuOrbSurface surface_ = ivukit::IvuOrbSurface::desktop;
    bool launcher_ = false;
    bool pressed_ = false;
    IvuCouncilStageView* stage_;
};

}  // namespace ivukitui
