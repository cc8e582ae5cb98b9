#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit/chat/words/ivu_quick_toggle_face.h"
#include "qevkit/review/seats/honest_state.h"

class QLabel;
class QPushButton;

namespace ivukitui {

class IvuOrbView;

// The strip above the chat: the orb, the title with the caller's chip and an
// optional subtitle, the quick speech toggle and the settings button, whose
// action is the caller's.
class IvuChatHeader : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::neverOpened;
        IvuPanelHosting* host = nullptr;
        IvuChatVoice* voice = nullptr;
        QString title;
        std::optional<QString> subtitle;
        double orbSize = 36;
        bool reduceMotion = false;
        std::function<void()> settings;
        QWidget* chip = nullptr;  // taken over; none: no chip
    };
    explicit IvuChatHeader(Parts parts, QWidget* parent = nullptr);

    void refresh();
    ivukit::IvuQuickToggleFace face();
    QPushButton* speakButton() const { return speak_; }
    QPushButton* settingsButton() const { return settingsButton_; }

private:
    Parts parts_;
    IvuOrbView* orb_;
    QPushButton* speak_;
    QPushButton* settingsButton_;
    std::vector<QWidget*> speakGlyphs_;
};

}  // namespace ivukitui
