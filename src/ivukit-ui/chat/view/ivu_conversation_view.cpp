/*
 * Wraps one chat view, built from the given parts, in a margin-free vertical box so it fills this
 * widget edge to edge.
 */
#include "ivukit-ui/chat/view/ivu_conversation_view.h"

#include <QVBoxLayout>

namespace ivukitui {

IvuConversationView::IvuConversationView(IvuChatView::Parts parts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ivu-conversation"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    chat_ = new IvuChatView(std::move(parts), this);
    box->addWidget(chat_);
}

}  // namespace ivukitui
