#pragma once
#include <QFrame>
#include <QPointer>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"

class QLabel;
class QPushButton;

namespace ivukitui {

class IvuPanelHosting;
class IvuLevelBars;

// The stage's account of the microphone: on or off and where it listens,
// why it cannot be offered, what the chosen mode will do, and while it
// listens a live level meter with a Stop button. Its only action is Stop;
// the mode is chosen elsewhere. Redraws when the runtime or the host
// publishes a change.
class IvuMicCard final : public QFrame {
    Q_OBJECT
public:
    IvuMicCard(IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice, QWidget* parent = nullptr);
    ~IvuMicCard() override;

    // The meter's level for a voice state: listening and speaking levels
    // clamped to 0...1, every other state 0.
    static double meterLevel(const ivukit::IvuVoiceState& state);

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<IvuPanelHosting> host_;
    ivukit::IvuVoiceRuntime& voice_;
    ivukit::IvuVoiceRuntime::ObserverId observer_ = 0;
    bool live_ = false;
    QWidget* onSymbol_ = nullptr;
    QWidget* offSymbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* where_ = nullptr;
    QFrame* listening_ = nullptr;
    IvuLevelBars* bars_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* modeLine_ = nullptr;
};

}  // namespace ivukitui
