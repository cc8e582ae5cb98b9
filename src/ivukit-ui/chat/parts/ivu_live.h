#pragma once
#include <functional>
#include <memory>

#include <QObject>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

class QWidget;

namespace ivukitui {

// Lets one widget follow the live voice relay at the level's own rate while
// the widget is shown, so what surrounds it is not redrawn with every level:
// `content` gets the relay's state when the widget shows and at each change
// after, and nothing while it is hidden. It belongs to the widget.
class IvuLive : public QObject {
    Q_OBJECT
public:
    using Content = std::function<void(const ivukit::IvuVoiceState&)>;
    IvuLive(QWidget* watched, ivukit::IvuLiveVoice& relay, Content content);

    bool following() const { return token_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* watched_;
    ivukit::IvuLiveVoice& relay_;
    Content content_;
    std::shared_ptr<void> token_;
};

}  // namespace ivukitui
