#pragma once
#include <QFrame>
#include <QPointer>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/review/seats/honest_state.h"

class QCheckBox;
class QLabel;
class QAbstractButton;

namespace qevkitui {
class VantorButton;
}

namespace ivukitui {

class IvuPanelHosting;
class IvuMicCard;

// The assistant panel's full-height column on the night surface: the face
// the host supplies, what the assistant is doing, the line being spoken, a
// sentence on the chip and the sound, the local voice install, the
// read-aloud switch and the microphone card. It keeps no state: every item
// follows the runtime's and the host's published values, and settings
// change only through the runtime.
class IvuStageView final : public QFrame {
    Q_OBJECT
public:
    // Takes `face`; the stage only pads it.
    IvuStageView(qevkit::HonestState::Kind kind, IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice, QWidget* face,
                 QWidget* parent = nullptr);
    ~IvuStageView() override;

    void setKind(qevkit::HonestState::Kind kind);
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshInstall(bool english);
    void refreshReadAloud(bool english);

    qevkit::HonestState::Kind kind_;
    QPointer<IvuPanelHosting> host_;
    ivukit::IvuVoiceRuntime& voice_;
    ivukit::IvuVoiceRuntime::ObserverId observer_ = 0;
    bool refreshing_ = false;
    QLabel* state_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* explains_ = nullptr;
    QFrame* notice_ = nullptr;
    QWidget* install_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QLabel* failed_ = nullptr;
    QLabel* installed_ = nullptr;
    qevkitui::VantorButton* installButton_ = nullptr;
    QCheckBox* readAloud_ = nullptr;
    QLabel* readAloudNote_ = nullptr;
    IvuMicCard* mic_ = nullptr;
};

}  // namespace ivukitui
