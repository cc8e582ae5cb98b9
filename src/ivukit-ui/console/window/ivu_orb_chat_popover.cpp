/*
 * Builds the orb panel on a stacked layout where the chat page is made once and stays, while a
 * settings page and a consent page are made and dropped on demand. The constructor moves the chip
 * from `parts_` into the header and ties the host's `changed` signal to `refresh`, so the consent
 * page tracks the host's state. `showPage` only records the wanted page and makes or drops the
 * settings page. `refresh` alone picks the page on show, and the consent page wins over both
 * others.
 */
#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// The night surface stays dark in either appearance.
void paintPopoverNight(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(qevkit::IvuColor::night, qevkit::Appearance::dark));
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(qevkit::IvuColor::onNight, qevkit::Appearance::dark));
    widget.setPalette(palette);
    // Without auto-fill the widget would not paint its Window colour behind its children, and the
    // night palette would have no effect on the background.
    widget.setAutoFillBackground(true);
}

}  // namespace

IvuOrbChatPopover::IvuOrbChatPopover(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("ivu-orb-chat");
    setFixedSize(panelSize);
    paintPopoverNight(*this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    chatPage_ = new QWidget(this);
    chatPage_->setObjectName("ivu-orb-chat-page");
    auto* column = new QVBoxLayout(chatPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    IvuChatHeader::Parts head;
    head.kind = parts_.chat.kind;
    head.host = parts_.chat.host;
    head.voice = parts_.chat.voice;
    head.title = parts_.title;
    head.subtitle = QString::fromStdString(qevkit::L10n::shared().t("qev.ivu.orbChat.subtitle"));
    head.orbSize = 36;
    head.reduceMotion = parts_.chat.reduceMotion.value_or(false);
    // The settings button gets a handler only when a settings maker exists, which matches the
    // check at the top of `showPage`.
    if (parts_.settings) head.settings = [this] { showPage(Page::settings); };
    head.chip = parts_.chip;
    // After this, `parts_` no longer refers to the chip that has been handed to the header.
    parts_.chip = nullptr;
    header_ = new IvuChatHeader(std::move(head), chatPage_);
    auto* headBox = new QVBoxLayout;
    headBox->setContentsMargins(16, 14, 16, 10);
    headBox->addWidget(header_);
    column->addLayout(headBox);
    chat_ = new IvuChatView(parts_.chat, chatPage_);
    auto* chatBox = new QVBoxLayout;
    chatBox->setContentsMargins(10, 0, 10, 10);
    chatBox->addWidget(chat_, 1);
    column->addLayout(chatBox, 1);
    stack_->addWidget(chatPage_);

    // With `this` as the context object, Qt drops the connection when the popover is destroyed.
    if (parts_.chat.host) connect(parts_.chat.host, &IvuPanelHosting::changed, this, [this] { refresh(); });
    // The first refresh shows the consent page right away if the host is already asking.
    refresh();
}

// `consentPage_` is a QPointer, so an absent or already deleted page never counts as showing.
bool IvuOrbChatPopover::showsConsent() const { return consentPage_ && stack_->currentWidget() == consentPage_; }

void IvuOrbChatPopover::showPage(Page page) {
    if (page == Page::settings && !parts_.settings) return;
    page_ = page;
    // Returning to the chat discards the settings page, so the next visit builds a fresh one.
    // `deleteLater` is used because this call can come from that page's own `done` callback.
    if (page_ == Page::chat && settingsPage_) {
        stack_->removeWidget(settingsPage_);
        settingsPage_->deleteLater();
        settingsPage_ = nullptr;
    }
    if (page_ == Page::settings && !settingsPage_) {
        settingsPage_ = parts_.settings([this] { showPage(Page::chat); });
        // A maker that could make nothing leaves the chat in place.
        if (!settingsPage_) page_ = Page::chat;
    }
    // The index check keeps a repeated `showPage(settings)` from adding the same page to the stack
    // twice.
    if (settingsPage_ && stack_->indexOf(settingsPage_) < 0) {
        settingsPage_->setParent(this);
        stack_->addWidget(settingsPage_);
    }
    refresh();
}

void IvuOrbChatPopover::refresh() {
    // Asking requires all three: a host, the host currently showing consent, and a consent maker.
    const bool asking = parts_.chat.host && parts_.chat.host->showingMicConsent() && parts_.consent;
    if (asking) {
        if (!consentPage_) {
            consentPage_ = parts_.consent();
            consentPage_->setParent(this);
            stack_->addWidget(consentPage_);
        }
        // This returns before `page_` is applied, so the chat or settings page the user was on
        // comes back once consent ends.
        stack_->setCurrentWidget(consentPage_);
        return;
    }
    if (consentPage_) {
        stack_->removeWidget(consentPage_);
        consentPage_->deleteLater();
        consentPage_ = nullptr;
    }
    // If the settings page has been deleted, the null QPointer makes this fall back to the chat
    // page.
    stack_->setCurrentWidget(page_ == Page::settings && settingsPage_ ? settingsPage_.data() : chatPage_);
}

}  // namespace ivukitui
