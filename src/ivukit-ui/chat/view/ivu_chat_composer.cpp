/*
 * Builds the composer band and keeps it in step with the ask session, the voice and the host.
 * Typing writes straight into the session's draft, and refresh reads the draft, context label, mic
 * readiness and mic error back into the widgets; it runs at construction and on each host change.
 * Two tweens made by setMotion drive the send button's press scale and the field's focus styling,
 * while an event filter on the field and the send button feeds focus, hover and Return keys into
 * them. Sending always goes through the submit callback.
 */
#include "ivukit-ui/chat/view/ivu_chat_composer.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit-ui/chat/parts/ivu_chat_tween.h"
#include "ivukit-ui/chat/parts/ivu_slide_fade.h"
#include "ivukit/chat/model/ivu_chat_motion.h"
#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// Looks the key up in the shared localisation table and converts the result for Qt.
QString composerText(std::string_view key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

// Every note is a word-wrapped label coloured and sized by a style sheet; callers append further
// rules to that sheet instead of replacing it.
QLabel* composerNote(QWidget* parent, const QColor& ink, int size, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; }").arg(IvuChatInk::css(ink)).arg(size));
    return label;
}

}  // namespace

IvuChatComposer::IvuChatComposer(IvuPanelHosting* host, ivukit::IvuAskSession& ask, IvuChatVoice* voice,
                                 const QString& footnote, std::function<void()> submit, QWidget* parent)
    : QWidget(parent), host_(host), ask_(ask), voice_(voice), submit_(std::move(submit)) {
    setObjectName(QStringLiteral("ivu-composer"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ivu-composer { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1,"
                                 " stop:1 %2); border-top: 1px solid %3; }")
                      .arg(IvuChatInk::css(qevkitui::tokenColor(qevkit::IvuColor::nightElevated)),
                           IvuChatInk::css(qevkitui::tokenColor(qevkit::IvuColor::night)),
                           IvuChatInk::css(IvuChatInk::line())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 12, 15, 12);
    column->setSpacing(8);

    // The context row keeps its height even without a label.
    auto* context = new QWidget(this);
    context->setObjectName(QStringLiteral("ivu-composer-context"));
    context->setMinimumHeight(14);
    auto* contextRow = new QHBoxLayout(context);
    contextRow->setContentsMargins(0, 0, 0, 0);
    contextRow->setSpacing(8);
    contextMark_ = new qevkitui::SymbolView(QStringLiteral("scope"), qevkit::IvuColor::core, 11, context);
    contextRow->addWidget(contextMark_);
    contextLabel_ = composerNote(context, IvuChatInk::accent(), 11, QStringLiteral("ivu-composer-context-label"));
    contextLabel_->setWordWrap(false);
    contextLabel_->setStyleSheet(contextLabel_->styleSheet() + QStringLiteral(" QLabel { font-weight: 600; }"));
    contextRow->addWidget(contextLabel_);
    contextRow->addStretch(1);
    column->addWidget(context);

    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("ivu-composer-field"));
    field_->setPlaceholderText(composerText("qev.ivu.panel.field"));
    // The field starts from the session's draft, so text typed before the band was rebuilt
    // reappears.
    field_->setPlainText(QString::fromStdString(ask_.draft));
    field_->setFixedHeight(39);
    field_->setTabChangesFocus(true);
    // The filter drives the focus tween and turns Return into a submit.
    field_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        // Each edit updates the draft at once, and the send button's enabled state is recomputed
        // from it.
        ask_.draft = field_->toPlainText().toStdString();
        send_->setEnabled(canSend());
    });
    // Wrapped lines count too: the plain layout measures its document in lines.
    connect(field_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) {
                // Worked: six lines of text give needed 6, clamped to 4, and turn the scroll bar
                // on. With a line spacing of 16 and a document margin of 4, chrome is 18, so one
                // line gives 34 (held at 39) and four lines give 82.
                const int needed = static_cast<int>(std::ceil(size.height()));
                const int lines = std::clamp(needed, 1, 4);
                field_->setVerticalScrollBarPolicy(needed > 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
                const double chrome = 2 * field_->document()->documentMargin() + 10;  // padding and border
                const int tall = static_cast<int>(std::ceil(lines * field_->fontMetrics().lineSpacing() + chrome));
                field_->setFixedHeight(std::max(39, tall));
            });
    input->addWidget(field_, 1);

    mic_ = new QPushButton(this);
    mic_->setObjectName(QStringLiteral("ivu-composer-mic"));
    mic_->setFixedSize(39, 39);
    auto* glyphs = new QHBoxLayout(mic_);
    glyphs->setContentsMargins(0, 0, 0, 0);
    // The glyphs are kept in this order, and refresh shows index 0 (mic), 1 (stop) or 2 (voice
    // missing).
    for (const auto icon : {qevkit::VantorIcon::mic, qevkit::VantorIcon::stop, qevkit::VantorIcon::voiceMissing}) {
        auto* glyph = new qevkitui::VantorIconView(icon, qevkit::IconHue::violet, 16, mic_);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyphs->addWidget(glyph, 0, Qt::AlignCenter);
        micGlyphs_.push_back(glyph);
    }
    connect(mic_, &QPushButton::clicked, this, [this] {
        // A click does nothing when refresh has disabled the mic or there is no host.
        if (micEnabled_ && host_) host_->toggleMic();
    });
    input->addWidget(mic_, 0, Qt::AlignBottom);

    send_ = new QPushButton(QStringLiteral("↑"), this);
    send_->setObjectName(QStringLiteral("ivu-composer-send"));
    send_->setFixedSize(39, 39);
    send_->setToolTip(composerText("qev.ivu.chat.send"));
    send_->setAccessibleName(composerText("qev.ivu.panel.ask"));
    send_->setStyleSheet(
        QStringLiteral("QPushButton { color: #14101F; font-size: 15px; font-weight: bold; border: none;"
                       " border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                       " stop:0 %1, stop:1 %2); } QPushButton:disabled { color: rgba(20,16,31,0.45);"
                       " background: %3; }")
            .arg(IvuChatInk::css(IvuChatInk::accentSoft()), IvuChatInk::css(IvuChatInk::violet()),
                 IvuChatInk::css(IvuChatInk::insetHover())));
    // The effect belongs to the send button and carries both its press scale and its hover
    // brightness.
    sendPress_ = new IvuSlideFade(send_);
    send_->setGraphicsEffect(sendPress_);
    send_->installEventFilter(this);  // brighter while the pointer is over it
    connect(send_, &QPushButton::pressed, this, [this] {
        // Under reduce motion a press never starts the tween, so the button keeps scale 1; a
        // release always eases back to 0.
        if (!reduceMotion_) press_->to(1);
    });
    connect(send_, &QPushButton::released, this, [this] { press_->to(0); });
    connect(send_, &QPushButton::clicked, this, [this] {
        // The click and the Ctrl+Return shortcut both check canSend, so a disabled state also
        // blocks the shortcut.
        if (canSend() && submit_) submit_();
    });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (canSend() && submit_) submit_();
    });
    input->addWidget(send_, 0, Qt::AlignBottom);
    column->addLayout(input);

    auto* hint = new QHBoxLayout;
    hint->setSpacing(6);
    auto* cap = composerNote(this, IvuChatInk::text(), 10, QStringLiteral("ivu-composer-keycap"));
    cap->setText(QStringLiteral("↩"));
    cap->setWordWrap(false);
    cap->setStyleSheet(cap->styleSheet() +
                       QStringLiteral(" QLabel { background: %1; border-radius: 4px; padding: 1px 4px; }")
                           .arg(IvuChatInk::css(IvuChatInk::insetHover())));
    hint->addWidget(cap);
    auto* toAsk = composerNote(this, IvuChatInk::faint(), 10, QStringLiteral("ivu-composer-hint"));
    toAsk->setText(composerText("qev.ivu.chat.hintAsk"));
    toAsk->setWordWrap(false);
    hint->addWidget(toAsk);
    footnote_ = composerNote(this, IvuChatInk::faint(), 10, QStringLiteral("ivu-composer-footnote"));
    footnote_->setText(footnote);
    hint->addWidget(footnote_, 1);
    column->addLayout(hint);

    readiness_ = composerNote(this, IvuChatInk::faint(), 10, QStringLiteral("ivu-composer-readiness"));
    // The mic error is drawn in the attention colour and one point larger than the other notes.
    error_ = composerNote(this, qevkitui::tokenColor(qevkit::StateColor::attention), 11,
                          QStringLiteral("ivu-composer-mic-error"));
    column->addWidget(readiness_);
    column->addWidget(error_);
    // Without a host the band never refreshes on its own; callers must call refresh.
    if (host_) connect(host_, &IvuPanelHosting::changed, this, &IvuChatComposer::refresh);
    // Creates the first tweens with empty timing before refresh runs, because refresh restyles the
    // field through the focus tween.
    setMotion({}, false);
    refresh();
}

QString IvuChatComposer::footnote() const { return footnote_->text(); }

void IvuChatComposer::setFootnote(const QString& footnote) {
    // The text is replaced only when it differs, so rewording the same footnote causes no
    // relayout.
    if (footnote_->text() != footnote) footnote_->setText(footnote);
}

void IvuChatComposer::setMotion(IvuRevealingText::Timing timing, bool reduceMotion) {
    reduceMotion_ = reduceMotion;
    // The old tweens' targets carry over, so a press or focus in progress survives the clock
    // change; on the first call there are no tweens yet, so focus is read from the field itself.
    const double pressed = press_ ? press_->target() : 0;
    const double focused = focus_ ? focus_->target() : (field_->hasFocus() ? 1 : 0);
    delete press_;
    delete focus_;
    // The new focus tween's callback checks focus_, so any call before the assignment below
    // completes skips restyling instead of reading the deleted tween.
    focus_ = nullptr;
    const double seconds = ivukit::IvuChatMotion::sendTransition;
    press_ = new IvuChatTween(
        send_, timing, reduceMotion, seconds, IvuChatTween::easeOut, reduceMotion ? 0 : pressed,
        [this](double value) { sendPress_->setScale(1 - (1 - ivukit::IvuChatMotion::sendPressScale) * value); });
    focus_ = new IvuChatTween(field_, std::move(timing), reduceMotion, seconds, IvuChatTween::easeOut, focused,
                              [this](double) {
                                  if (focus_) restyleField();
                              });
    // Applies the carried-over focus value once, since the tween may not call back until it moves.
    restyleField();
}

double IvuChatComposer::sendScale() const { return sendPress_->scale(); }

double IvuChatComposer::sendBrightness() const { return sendPress_->brightness(); }

// Reads 0 before the first tween exists and while setMotion is replacing it.
double IvuChatComposer::fieldFocus() const { return focus_ ? focus_->value() : 0; }

// Brighter and violet-edged as focus comes; the plasma edge while the
// microphone is live.
void IvuChatComposer::restyleField() {
    const double focus = fieldFocus();
    // The border blends from the line colour to violet as focus goes from 0 to 1; a live
    // microphone overrides this with the accent at 55% alpha whatever the focus.
    QColor border = IvuChatInk::mix(IvuChatInk::line(), IvuChatInk::violet(), focus);
    if (voice_ && voice_->micLive()) {
        border = IvuChatInk::accent();
        border.setAlphaF(0.55f);
    }
    // The fill runs from 80% to full strength of the elevated night colour with focus.
    const QColor fill = IvuChatInk::mix(qevkitui::tokenColor(qevkit::IvuColor::nightElevated, 0.8),
                                        qevkitui::tokenColor(qevkit::IvuColor::nightElevated, 1.0), focus);
    field_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; font-size: 13px; background: %2;"
                       " border: 1px solid %3; border-radius: 14px; padding: 4px 8px; }")
            .arg(IvuChatInk::css(IvuChatInk::text()), IvuChatInk::css(fill), IvuChatInk::css(border)));
}

bool IvuChatComposer::canSend() const {
    // Both conditions are needed: a draft of only spaces or newlines, or any draft while the
    // session is thinking, keeps sending off.
    return !ask_.isThinking() && qevkit::UnicodeText::hasNonWhitespace(ask_.draft);
}

bool IvuChatComposer::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes set only the tween's target; the field's look follows as the tween eases.
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        focus_->to(event->type() == QEvent::FocusIn ? 1 : 0);
    if (watched == send_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        sendPress_->setBrightness(event->type() == QEvent::Enter ? ivukit::IvuChatMotion::sendHoverBrightness : 0);
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter without Shift is consumed so no newline is inserted; Shift+Return falls
        // through and breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            if (submit_) submit_();  // the owner ignores blank text and text sent while thinking
            return true;
        }
    }
    // All other events, including every event for other watched objects, go on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void IvuChatComposer::refresh() {
    // A context with an empty label counts as unlabelled, which hides both the mark and the label.
    const bool labelled = ask_.context && !ask_.context->label.empty();
    contextMark_->setVisible(labelled);
    contextLabel_->setVisible(labelled);
    contextLabel_->setText(labelled ? QString::fromStdString(ask_.context->label) : QString());
    contextLabel_->setAccessibleName(contextLabel_->text());
    // The text is reset only when it differs from the draft, so ordinary typing, which already
    // wrote the draft, never has its text replaced.
    if (field_->toPlainText().toStdString() != ask_.draft) field_->setPlainText(QString::fromStdString(ask_.draft));
    send_->setEnabled(canSend());
    // Without a host, readiness counts as an unsupported language, which hides the mic button
    // entirely.
    const auto readiness = host_ ? host_->micReadiness() : ivukit::IvuMicReadiness::unsupportedLanguage;
    const bool live = voice_ && voice_->micLive();
    mic_->setVisible(readiness != ivukit::IvuMicReadiness::unsupportedLanguage);
    QString help;
    int showGlyph = 0;
    QColor ink = IvuChatInk::faint();
    // The order of the branches matters: needing a signed build wins even while the mic is live; a
    // live mic can always be stopped; otherwise the mic is enabled only when readiness is ready.
    if (readiness == ivukit::IvuMicReadiness::needsSignedBuild) {
        micEnabled_ = false;
        help = composerText("qev.ivu.mic.needsSignedBuild");
        showGlyph = 2;
    } else if (live) {
        micEnabled_ = true;
        help = composerText("qev.ivu.panel.stopListening");
        ink = qevkitui::tokenColor(qevkit::IvuPlasma::ivu.c);
        showGlyph = 1;
    } else {
        micEnabled_ = readiness == ivukit::IvuMicReadiness::ready;
        help = composerText("qev.ivu.panel.turnOnMic");
        showGlyph = 0;
    }
    // Exactly one glyph is visible, the one chosen above.
    for (int i = 0; i < static_cast<int>(micGlyphs_.size()); ++i)
        micGlyphs_[static_cast<std::size_t>(i)]->setVisible(i == showGlyph);
    mic_->setEnabled(micEnabled_);
    mic_->setToolTip(help);
    mic_->setAccessibleName(help);
    // The property is true only when the mic is both live and enabled, so it is false while a
    // signed build is needed.
    mic_->setProperty("live", live && micEnabled_);
    restyleField();
    // A live mic fills with its plasma ink at 15% alpha; otherwise the inset colour is used.
    QColor fill = live ? ink : IvuChatInk::inset();
    if (live) fill.setAlphaF(0.15);
    mic_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px;"
                       " font-size: 14px; }")
            .arg(IvuChatInk::css(ink), IvuChatInk::css(fill), IvuChatInk::css(IvuChatInk::line())));
    // The readiness note is shown only for the signed-build case; every other readiness leaves it
    // empty and hidden.
    const auto note = readiness == ivukit::IvuMicReadiness::needsSignedBuild
                          ? ivukit::IvuMicWords::readinessLine(readiness)
                          : std::nullopt;
    readiness_->setVisible(note.has_value());
    readiness_->setText(note ? QString::fromStdString(*note) : QString());
    // The error line is shown whenever the host reports an error and hidden when there is none or
    // no host.
    const auto error = host_ ? host_->micError() : std::nullopt;
    error_->setVisible(error.has_value());
    error_->setText(error ? QString::fromStdString(*error) : QString());
}

}  // namespace ivukitui
