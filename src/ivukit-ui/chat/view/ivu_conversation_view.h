#pragma once
#include <QWidget>

#include "ivukit-ui/chat/view/ivu_chat_view.h"

namespace ivukitui {

// The conversation as the assistant window shows it: one chat view built
// from the same parts, with nothing of its own around it.
class IvuConversationView : public QWidget {
    Q_OBJECT
public:
    explicit IvuConversationView(IvuChatView::Parts parts, QWidget* parent = nullptr);
    IvuChatView& chat() const { return *chat_; }

private:
    IvuChatView* chat_;
};

}  // namespace ivukitui
