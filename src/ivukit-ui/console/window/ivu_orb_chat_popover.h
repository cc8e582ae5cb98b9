#pragma once
#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "ivukit-ui/chat/view/ivu_chat_view.h"

class QStackedLayout;

namespace ivukitui {

class IvuChatHeader;

// The assistant's chat in the small panel at the floating orb: the header
// and the chat on the night surface, a settings page behind the header's
// settings button, and the microphone consent question over either page
// while the host asks it. It keeps a fixed size whatever its pages ask for
// and owns no conversation state; a new popover starts on the chat.
class IvuOrbChatPopover : public QWidget {
    Q_OBJECT
public:
    enum class Page { chat, settings };
    static constexpr QSize panelSize{380, 540};

    struct Parts {
        IvuChatView::Parts chat;  // its host is the popover's host
        QString title;
        // The settings page; `done` turns back to the chat. None: the
        // header's settings button is not offered.
        std::function<QWidget*(std::function<void()> done)> settings;
        // The consent question over the pages; none: the pages stay.
        std::function<QWidget*()> consent;
        QWidget* chip = nullptr;  // taken over; shown in the header
    };

    explicit IvuOrbChatPopover(Parts parts, QWidget* parent = nullptr);

    Page page() const { return page_; }
    void showPage(Page page);
    // The consent question covers the pages now.
    bool showsConsent() const;

    IvuChatHeader* header() const { return header_; }
    IvuChatView* chat() const { return chat_; }
    QWidget* settingsPage() const { return settingsPage_; }

private:
    void refresh();

    Parts parts_;
    Page page_ = Page::chat;
    QStackedLayout* stack_ = nullptr;
    QWidget* chatPage_ = nullptr;
    IvuChatHeader* header_ = nullptr;
    IvuChatView* chat_ = nullptr;
    QPointer<QWidget> settingsPage_;
    QPointer<QWidget> consentPage_;
};

}  // namespace ivukitui
