#pragma once
#include <QFrame>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/review/seats/honest_state.h"

class QMenu;
class QToolButton;

namespace ivukitui {

class IvuOrbView;

// A compact menu beside a still orb: the persona in use, and one item per
// shipped persona that switches to it through the voice runtime.
class IvuPersonaMenu final : public QFrame {
    Q_OBJECT
public:
    IvuPersonaMenu(qevkit::HonestState::Kind kind, ivukit::IvuVoiceRuntime& voice, QWidget* parent = nullptr);
    ~IvuPersonaMenu() override;

    QMenu* menu() const { return menu_; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ivukit::IvuVoiceRuntime& voice_;
    ivukit::IvuVoiceRuntime::ObserverId observer_ = 0;
    IvuOrbView* orb_ = nullptr;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace ivukitui
