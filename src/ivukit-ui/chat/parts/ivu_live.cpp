/*
 * Passes the voice relay's state to a callback only while the watched widget is shown. `follow()`
 * takes a subscription token and pushes the current state at once. Hide drops the token, which
 * ends the subscription, and the next Show takes a new one.
 */
#include "ivukit-ui/chat/parts/ivu_live.h"

#include <QEvent>
#include <QWidget>

namespace ivukitui {

IvuLive::IvuLive(QWidget* watched, ivukit::IvuLiveVoice& relay, Content content)
    : QObject(watched), watched_(watched), relay_(relay), content_(std::move(content)) {
    setObjectName(QStringLiteral("ivu-live"));
    watched_->installEventFilter(this);
    if (watched_->isVisible()) follow();
}

bool IvuLive::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        if (event->type() == QEvent::Show) follow();
        if (event->type() == QEvent::Hide) token_.reset();
    }
    return QObject::eventFilter(watched, event);
}

void IvuLive::follow() {
    // An existing token means the object is already following, so repeated Show events do not
    // stack subscriptions.
    if (token_) return;
    // The token dies with this object, so the relay never calls a dead one.
    token_ = relay_.subscribe([this](const ivukit::IvuVoiceState& voice) {
        if (content_) content_(voice);
    });
    // Pushes the current state at once, so the widget does not wait for the next change.
    if (content_) content_(relay_.voice());
}

}  // namespace ivukitui
