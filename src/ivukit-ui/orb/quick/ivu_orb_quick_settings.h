#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QFrame>
#include <QPointer>

#include "ivukit/orb/placement/ivu_orb_placement.h"
#include "ivukit/orb/quick/ivu_orb_quick.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/review/seats/honest_state.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace ivukitui {

class IvuPanelHosting;
class IvuOrbView;
class IvuStateChip;

// The floating orb's quick settings: a small dark panel where the orb's
// visibility, size and position, what new reviews announce, the voice and
// the microphone are changed at once through the voice runtime. It redraws
// whenever the runtime or the host tells of a change.
class IvuOrbQuickSettingsView : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(ivukit::IvuOrbPlacement)> choosePlacement = [](ivukit::IvuOrbPlacement) {};
        std::function<std::string(ivukit::IvuOrbPlacement)> placementWord;
        std::function<void()> compareVoices = [] {};
        std::function<void()> turnOnMic = [] {};
        std::function<void()> allSettings = [] {};
        std::function<void()> done = [] {};
    };
    // The microphone row's Turn on button and its help; by default the
    // microphone half of the chat's quick toggle face.
    struct MicFace {
        bool enabled = false;
        std::optional<std::string> help;
    };
    using MicFaceMaker = std::function<MicFace(bool micLive, ivukit::IvuMicReadiness, bool hosting,
                                               const std::optional<std::string>& hostElsewhere)>;

    IvuOrbQuickSettingsView(IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice,
                            std::optional<qevkit::HonestState::Kind> state, ivukit::IvuOrbPlacement placement,
                            Actions actions, QWidget* parent = nullptr);
    ~IvuOrbQuickSettingsView() override;

    void setMicFace(MicFaceMaker maker);
    // Reads every value afresh.
    void refresh();
    // As tall as its words at its fixed width.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void write(const ivukit::IvuOrbQuickChoice& choice);
    QWidget* section(ivukit::IvuOrbQuickGroup group);
    // A segmented picker over the values, each labelled by its key's text;
    // a pick writes that value.
    template <class Value, std::size_t count>
    QButtonGroup* choicePicker(const QString& id, const std::array<Value, count>& values,
                               std::string_view (*key)(Value), QWidget* parent, QWidget** holder);
    QWidget* row(const QString& title, QLabel** help, bool stacked, QWidget* control, QLabel** titleLabel = nullptr);

    QPointer<IvuPanelHosting> host_;
    ivukit::IvuVoiceRuntime& voice_;
    std::optional<qevkit::HonestState::Kind> state_;
    ivukit::IvuOrbPlacement place_;
    Actions actions_;
    MicFaceMaker micFace_;
    ivukit::IvuVoiceRuntime::ObserverId observer_ = 0;
    bool refreshing_ = false;

    IvuOrbView* orb_ = nullptr;
    QCheckBox* show_ = nullptr;
    QButtonGroup* size_ = nullptr;
    QComboBox* position_ = nullptr;
    QButtonGroup* announce_ = nullptr;
    QLabel* announceHelp_ = nullptr;
    QLabel* micTitle_ = nullptr;
    QLabel* micHelp_ = nullptr;
    QAbstractButton* micStop_ = nullptr;
    QAbstractButton* micOn_ = nullptr;
    QButtonGroup* micMode_ = nullptr;
};

}  // namespace ivukitui
