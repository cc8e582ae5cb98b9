/*
 * Builds the assistant window's side stage: an orb face and a stage view over the console's panel
 * host and voice runtime, stacked in a fixed-width column. Only make() creates it, after checking
 * that the console has the voice and posture parts the stage relies on. The face follows the live
 * voice state through an IvuLive binding. The face and the stage both follow the fleet kind
 * through the console state's signal.
 */
#include "vantorel/screens/assistant/ivu_console_stage.h"

#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_live.h"
#include "ivukit-ui/console/stage/ivu_stage_view.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {

IvuConsoleStage* IvuConsoleStage::make(IvuConsole& console, QWidget* parent) {
    // The stage's microphone card reads the posture: both go with the voice.
    if (!console.parts().voice || !console.parts().posture) return nullptr;
    return new IvuConsoleStage(console, parent);
}

IvuConsoleStage::IvuConsoleStage(IvuConsole& console, QWidget* parent) : QWidget(parent) {
    setObjectName("ivu-console-stage");
    setFixedWidth(kWidth);
    ivukit::IvuVoiceRuntime& voice = *console.parts().voice;
    const auto kind = console.state().fleetKind();

    auto* face = new ivukitui::IvuOrbView(kFaceSize);
    face->setObjectName("ivu-console-stage-face");
    // The 160-pixel face size is turned into a fixed 160 by 160 widget, matching the size the orb
    // view was built with.
    face->setFixedSize(static_cast<int>(kFaceSize), static_cast<int>(kFaceSize));
    face->setSurface(ivukit::IvuOrbSurface::night);
    face->setState(kind);
    // The current voice state is set first; the binding below then pushes each later change to the
    // face.
    face->setVoice(voice.voice());
    new ivukitui::IvuLive(face, voice.live(), [face](const ivukit::IvuVoiceState& state) { face->setVoice(state); });
    auto* stage = new ivukitui::IvuStageView(kind, console.panelHost(), voice, face);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stage);

    QPointer<IvuConsole> weak(&console);
    // The stage is the connection's context, so the connection ends with the stage; the QPointer
    // skips updates once the console is gone.
    connect(&console.state(), &IvuConsoleState::fleetKindChanged, stage, [weak, stage, face] {
        if (!weak) return;
        stage->setKind(weak->state().fleetKind());
        face->setState(weak->state().fleetKind());
    });
}

}  // namespace vantorel
