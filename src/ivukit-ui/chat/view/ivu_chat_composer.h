#pragma once
#include <functional>
#include <vector>

#include <QWidget>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit-ui/chat/parts/ivu_revealing_text.h"
#include "ivukit/brain/session/ivu_ask_session.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ivukitui {

class IvuChatTween;
class IvuSlideFade;

// The band under the chat: the line naming what the conversation is about
// (the session's context label, when it has one), the question field (the
// session's draft), the
// microphone button as the host's readiness allows, the send button, the
// hint line, the readiness note and the microphone's last error.
class IvuChatComposer : public QWidget {
    Q_OBJECT
public:
    IvuChatComposer(IvuPanelHosting* host, ivukit::IvuAskSession& ask, IvuChatVoice* voice, const QString& footnote,
                    std::function<void()> submit, QWidget* parent = nullptr);

    // Follows the session, the voice and the host again.
    void refresh();
    // The send button's press and the field's focus ease on this clock;
    // under reduce motion the press does not scale and focus changes at once.
    void setMotion(IvuRevealingText::Timing timing, bool reduceMotion);
    double sendScale() const;
    // Raised while the pointer is over the send button, at once.
    double sendBrightness() const;
    double fieldFocus() const;
    bool canSend() const;
    QPlainTextEdit* field() const { return field_; }
    QPushButton* micButton() const { return mic_; }
    QPushButton* sendButton() const { return send_; }
    // The context label; hidden while the session has no labelled context.
    QLabel* contextLabel() const { return contextLabel_; }
    // The line at the end of the hint; the host words it anew when what
    // answers may have changed.
    QString footnote() const;
    void setFootnote(const QString& footnote);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyleField();

    IvuPanelHosting* host_;
    ivukit::IvuAskSession& ask_;
    IvuChatVoice* voice_;
    std::function<void()> submit_;
    QPlainTextEdit* field_;
    QPushButton* mic_;
    QPushButton* send_;
    QWidget* contextMark_;
    QLabel* contextLabel_;
    QLabel* footnote_ = nullptr;
    QLabel* readiness_;
    QLabel* error_;
    bool micEnabled_ = false;
    std::vector<QWidget*> micGlyphs_;
    IvuSlideFade* sendPress_ = nullptr;
    IvuChatTween* press_ = nullptr;
    IvuChatTween* focus_ = nullptr;
    bool reduceMotion_ = false;
};

}  // namespace ivukitui
