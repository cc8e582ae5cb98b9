#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit-ui/chat/parts/ivu_revealing_text.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/chat/model/ivu_turn_face.h"
#include "ivukit/chat/places/ivu_place_action.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/review/seats/honest_state.h"

class QVBoxLayout;
class QHBoxLayout;
class QPushButton;
class QLabel;

namespace ivukitui {

class IvuOrbView;

// What every row of one chat shares.
struct IvuChatRowParts {
    qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::neverOpened;
    IvuChatVoice* voice = nullptr;
    ivukit::IvuPlaceOpener opener;  // none: places show without actions
    qevkit::CopyPasteboard* pasteboard = nullptr;
    IvuRevealingText::Timing timing;
    bool reduceMotion = false;
};

// One turn: the question on the trailing side, or the avatar beside an
// answer (its severity and places, its typed-out text, the refused card, the
// reply foot) or a notice. Built once; an answer still arriving is updated
// in place and never rebuilt.
class IvuChatRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int avatarSize = 26;

    IvuChatRow(const ivukit::IvuTurn& turn, const IvuChatRowParts& parts, qevkit::TimePoint now,
               QWidget* parent = nullptr);
    // The same turn again (more lines, finished); a finished turn is kept.
    void update(const ivukit::IvuTurn& turn);
    void setLive(bool live);
    const ivukit::IvuTurn& turn() const { return turn_; }
    IvuRevealingText* answerText() const { return text_; }

private:
    void build(qevkit::TimePoint now);
    QWidget* assistantLayout(QWidget* content);
    QWidget* answerContent(const ivukit::IvuTurnFace::Answer& answer, qevkit::TimePoint now);
    QWidget* richHeader(const ivukit::IvuTurnFace::Answer& answer);
    QWidget* replyFoot(const std::string& text);

    ivukit::IvuTurn turn_;
    IvuChatRowParts parts_;
    QVBoxLayout* box_ = nullptr;
    QWidget* body_ = nullptr;
    IvuRevealingText* text_ = nullptr;
    IvuOrbView* avatar_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The answer's text put on the pasteboard, or the answer heard. A line that
// could not be heard says why in `note` ("ivu-listen-note"), beside the
// pill that was pressed; the next press clears it.
QPushButton* ivuCopyPill(const std::string& text, qevkit::CopyPasteboard* pasteboard, IvuRevealingText::Timing timing,
                         QWidget* parent);
QPushButton* ivuListenPill(const std::string& text, IvuChatVoice* voice, QLabel* note, QWidget* parent);

}  // namespace ivukitui
