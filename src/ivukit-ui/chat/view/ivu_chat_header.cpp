/*
 * Builds the chat's top row: the orb, the title with an optional chip and a one-line subtitle, the
 * speak toggle and the settings button. All of its pieces come from Parts. refresh derives a
 * quick-toggle face from the voice and the host, then restyles the speak button and rewords the
 * orb. It runs at construction, on each host change and straight after each speak tap. The orb's
 * voice state comes either from a live relay or from refresh, never both.
 */
#include "ivukit-ui/chat/view/ivu_chat_header.h"

#include "ivukit-ui/chat/parts/ivu_live.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit-ui/chat/view/ivu_chat_view.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/chat/words/ivu_panel_state_word.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// Localises the key, filling any named arguments.
QString headerText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

// A lit plate has a faint core-colour fill with a core border and core text; an unlit one has the
// elevated night fill, a line border and muted text.
QString headerPlate(bool lit) {
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; color: %3;"
               " font-size: 13px; font-weight: 600; }")
        .arg(IvuChatInk::css(lit ? qevkitui::tokenColor(qevkit::IvuColor::core, 0.18)
                                 : qevkitui::tokenColor(qevkit::IvuColor::nightElevated)),
             IvuChatInk::css(qevkitui::tokenColor(lit ? qevkit::IvuColor::core : qevkit::IvuColor::line)),
             IvuChatInk::css(qevkitui::tokenColor(lit ? qevkit::IvuColor::core : qevkit::IvuColor::onNightMuted)));
}

}  // namespace

IvuChatHeader::IvuChatHeader(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("ivu-chat-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    orb_ = new IvuOrbView(parts_.orbSize, this);
    orb_->setSurface(ivukit::IvuOrbSurface::night);
    orb_->setState(parts_.kind);
    orb_->setFixedSize(static_cast<int>(parts_.orbSize), static_cast<int>(parts_.orbSize));
    row->addWidget(orb_);
    // When the voice offers a live relay, an IvuLive parented to the orb pushes each new voice
    // state to it, and refresh then leaves the orb's voice alone.
    if (auto* relay = parts_.voice ? parts_.voice->liveVoice() : nullptr)
        new IvuLive(orb_, *relay, [orb = orb_](const ivukit::IvuVoiceState& voice) { orb->setVoice(voice); });

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* title = new QLabel(parts_.title, this);
    title->setObjectName(QStringLiteral("ivu-chat-header-title"));
    title->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; font-size: %2px; }")
                             .arg(IvuChatInk::css(qevkitui::tokenColor(qevkit::IvuColor::onNight)))
                             .arg(parts_.orbSize >= 40 ? 20 : 17));
    line->addWidget(title);
    if (parts_.chip) {
        // The chip supplied in Parts is reparented into the header and sits just after the title.
        parts_.chip->setParent(this);
        line->addWidget(parts_.chip);
    }
    line->addStretch();
    titles->addLayout(line);
    if (parts_.subtitle) {
        // One line, cut with an ellipsis where the header runs out of room.
        auto* subtitle = qevkitui::kitText(parts_.subtitle->toStdString(), qevkitui::kitFont(12),
                                           qevkit::IvuColor::onNightMuted, "ivu-chat-header-subtitle", 1);
        subtitle->setParent(this);
        // The tooltip keeps the whole subtitle readable when the line is cut short.
        subtitle->setToolTip(*parts_.subtitle);
        titles->addWidget(subtitle);
    }
    row->addLayout(titles, 1);

    speak_ = new QPushButton(this);
    speak_->setObjectName(QStringLiteral("ivu-chat-speak"));
    speak_->setFixedSize(30, 30);
    auto* speakGlyphs = new QHBoxLayout(speak_);
    speakGlyphs->setContentsMargins(0, 0, 0, 0);
    // Glyph 0 shows while reading aloud is on and glyph 1 while it is off; refresh relies on this
    // order.
    for (const auto icon : {qevkit::VantorIcon::voice, qevkit::VantorIcon::voiceMissing}) {
        auto* glyph = new qevkitui::VantorIconView(icon, qevkit::IconHue::violet, 14, speak_);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        speakGlyphs->addWidget(glyph, 0, Qt::AlignCenter);
        speakGlyphs_.push_back(glyph);
    }
    connect(speak_, &QPushButton::clicked, this, [this] {
        // Refreshing right after the tap updates the button without waiting for the host to report
        // a change.
        if (parts_.voice) IvuChatSound::tap(*parts_.voice);
        refresh();
    });
    row->addWidget(speak_);

    settingsButton_ = new QPushButton(this);
    settingsButton_->setObjectName(QStringLiteral("ivu-open-settings"));
    settingsButton_->setFixedSize(30, 30);
    settingsButton_->setStyleSheet(headerPlate(false));
    settingsButton_->setToolTip(headerText("qev.ivu.orbChat.settingsOpen"));
    settingsButton_->setAccessibleName(headerText("qev.ivu.orbChat.settingsOpen"));
    auto* gear = new QHBoxLayout(settingsButton_);
    gear->setContentsMargins(0, 0, 0, 0);
    auto* icon =
        new qevkitui::VantorIconView(qevkit::VantorIcon::settings, qevkit::IconHue::violet, 16, settingsButton_);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    gear->addWidget(icon, 0, Qt::AlignCenter);
    connect(settingsButton_, &QPushButton::clicked, this, [this] {
        // A missing settings callback makes the button do nothing.
        if (parts_.settings) parts_.settings();
    });
    row->addWidget(settingsButton_);
    if (parts_.host) connect(parts_.host, &IvuPanelHosting::changed, this, &IvuChatHeader::refresh);
    refresh();
}

ivukit::IvuQuickToggleFace IvuChatHeader::face() {
    auto* voice = parts_.voice;
    // Every speak setting except silent counts as reading aloud.
    const bool readAloud = voice && voice->liveSettings().settings().speak != ivukit::IvuSettings::Speak::silent;
    // A missing host is treated as ready, not hosting and with no host elsewhere; a missing voice
    // as mic off, not reading aloud and not speaking this language.
    return ivukit::IvuQuickToggleFace::make(
        voice && voice->micLive(), parts_.host ? parts_.host->micReadiness() : ivukit::IvuMicReadiness::ready,
        parts_.host && parts_.host->hosting(), parts_.host ? parts_.host->hostElsewhere() : std::nullopt, readAloud,
        voice && voice->speaksThisLanguage());
}

void IvuChatHeader::refresh() {
    const auto speak = face().speak;
    speakGlyphs_[0]->setVisible(speak.on);
    speakGlyphs_[1]->setVisible(!speak.on);
    speak_->setStyleSheet(headerPlate(speak.on));
    speak_->setEnabled(speak.enabled);
    speak_->setToolTip(QString::fromStdString(speak.help));
    speak_->setAccessibleName(headerText(speak.on ? "qev.ivu.quick.speakOnA11y" : "qev.ivu.quick.speakOffA11y"));
    // Without a voice the orb gets a default-constructed voice state.
    const auto state = parts_.voice ? parts_.voice->voiceState() : ivukit::IvuVoiceState{};
    // The state is set directly only when there is no live relay, so it never competes with the
    // one IvuLive forwards.
    if (!parts_.voice || !parts_.voice->liveVoice()) orb_->setVoice(state);
    // The orb's accessible name carries a state word that also depends on reduce motion and the
    // orb's size.
    orb_->setAccessibleName(
        headerText("qev.ivu.panel.orbA11y",
                   {{"state", ivukit::IvuPanelCopy::stateWord(state, parts_.reduceMotion, parts_.orbSize)}}));
}

}  // namespace ivukitui
