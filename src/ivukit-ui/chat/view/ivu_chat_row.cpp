/*
 * Builds one chat turn as a widget: a trailing bubble for the user's question, or an orb avatar
 * beside either a notice card or an answer column. The answer column holds a card with the rich
 * header and typed-out text, the refused card, an empty-answer notice and a reply foot with the
 * copy and listen pills. The constructor calls build(), which drops any earlier body and lays out
 * a fresh one from IvuTurnFace::of(turn_). update() either hands new lines to the existing
 * IvuRevealingText or calls build() again. text_ and avatar_ point into the current body, and
 * callbacks that can outlive a widget check an alive flag or a QPointer first.
 */
#include "ivukit-ui/chat/view/ivu_chat_row.h"

#include "ivukit-ui/chat/parts/ivu_live.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_chips.h"
#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit-ui/chat/parts/ivu_flow.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/chat/model/ivu_chat_motion.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukitui {

namespace {

QString rowText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

// Labels wrap and render as plain text, so turn text containing angle brackets shows literally;
// bold adds weight 600 to the style sheet.
QLabel* rowLabel(const QString& text, const QColor& ink, int size, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; %3 }")
                             .arg(IvuChatInk::css(ink))
                             .arg(size)
                             .arg(bold ? QStringLiteral("font-weight: 600;") : QString()));
    return label;
}

// The object name doubles as the style sheet's id selector, so the border and radius apply to the
// card and not to its children; WA_StyledBackground makes a plain QWidget paint that background.
QWidget* rowCard(const QString& name, const QColor& border, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, IvuChatInk::css(IvuChatInk::inset()), IvuChatInk::css(border)));
    return card;
}

QWidget* rowNoticeCard(const QString& line, QWidget* parent) {
    auto* card = rowCard(QStringLiteral("ivu-notice-card"), IvuChatInk::line(), parent);
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(12, 9, 12, 9);
    box->addWidget(rowLabel(line, IvuChatInk::faint(), 12, card));
    return card;
}

// Attention-coloured border at half strength, then the bold notice, the localized explanation line
// and one bulleted ivu-record-row label per record entry; an empty record leaves just the first
// two labels.
QWidget* rowRefusedCard(const ivukit::IvuTurnFace::Refusal& refusal, QWidget* parent) {
    auto* card =
        rowCard(QStringLiteral("ivu-refused-card"), qevkitui::tokenColor(qevkit::StateColor::attention, 0.5), parent);
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(6);
    box->addWidget(rowLabel(QString::fromStdString(refusal.notice), qevkitui::tokenColor(qevkit::StateColor::attention),
                            12, card, true));
    box->addWidget(rowLabel(rowText("qev.ivu.chat.refusedWhy"), IvuChatInk::faint(), 11, card));
    for (const auto& line : refusal.record) {
        auto* row = rowLabel(QStringLiteral("· ") + QString::fromStdString(line), IvuChatInk::text(), 12, card);
        row->setObjectName(QStringLiteral("ivu-record-row"));
        box->addWidget(row);
    }
    return card;
}

QString rowPillStyle(bool lit) {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;"
               " padding: 4px 8px; font-size: 10px; font-weight: 600; }")
        .arg(IvuChatInk::css(lit ? QColor(20, 16, 31) : IvuChatInk::faint()),
             IvuChatInk::css(lit ? IvuChatInk::accentSoft() : IvuChatInk::inset()),
             IvuChatInk::css(lit ? QColor(Qt::transparent) : IvuChatInk::line()));
}

}  // namespace

// Disabled without a pasteboard. A click writes the text and switches to the lit "copied" look;
// with a scheduler, a reset back to "copy" is posted after copyDoneSeconds truncated to whole
// milliseconds (1.25 s gives 1250 ms), and without one the pill keeps its copied look.
QPushButton* ivuCopyPill(const std::string& text, qevkit::CopyPasteboard* pasteboard, IvuRevealingText::Timing timing,
                         QWidget* parent) {
    auto* pill = new QPushButton(rowText("qev.ivu.chat.copy"), parent);
    pill->setObjectName(QStringLiteral("ivu-copy"));
    pill->setStyleSheet(rowPillStyle(false));
    pill->setEnabled(pasteboard != nullptr);
    // The posted reset is not tied to the pill's lifetime and may run after the pill is deleted;
    // this flag, cleared on destroyed, makes it return instead.
    auto alive = std::make_shared<bool>(true);
    QObject::connect(pill, &QObject::destroyed, [alive] { *alive = false; });
    QObject::connect(pill, &QPushButton::clicked, pill, [pill, text, pasteboard, timing, alive] {
        if (!pasteboard) return;
        pasteboard->write(text);
        pill->setText(rowText("qev.ivu.chat.copied"));
        pill->setStyleSheet(rowPillStyle(true));
        if (!timing.scheduler) return;
        timing.scheduler->postAfter(
            std::chrono::milliseconds(static_cast<int>(ivukit::IvuChatMotion::copyDoneSeconds * 1000)), [pill, alive] {
                if (!*alive) return;
                pill->setText(rowText("qev.ivu.chat.copy"));
                pill->setStyleSheet(rowPillStyle(false));
            });
    });
    return pill;
}

// Usable only when a voice exists, speaks the current language and has its voice installed;
// otherwise the tooltip says notInstalled if the language is spoken, or the English-only message,
// also when voice is null.
QPushButton* ivuListenPill(const std::string& text, IvuChatVoice* voice, QLabel* note, QWidget* parent) {
    auto* pill = new QPushButton(rowText("qev.ivu.chat.listen"), parent);
    pill->setObjectName(QStringLiteral("ivu-listen"));
    const bool usable = voice && voice->speaksThisLanguage() && voice->voiceInstalled();
    pill->setEnabled(usable);
    pill->setStyleSheet(rowPillStyle(false));
    if (!usable) {
        pill->setToolTip(rowText(voice && voice->speaksThisLanguage() ? "qev.ivu.voice.notInstalled"
                                                                      : "qev.voice.englishOnlyVoice"));
        pill->setAccessibleName(rowText("qev.ivu.chat.listenUnavailable"));
    } else {
        pill->setToolTip(rowText("qev.ivu.chat.listen"));
    }
    auto alive = std::make_shared<bool>(true);
    QObject::connect(pill, &QObject::destroyed, [alive] { *alive = false; });
    // QPointer turns null if the note label is deleted, so the callbacks check it; the note starts
    // hidden until a hearing fails.
    QPointer<QLabel> told(note);
    if (note) note->hide();
    QObject::connect(pill, &QPushButton::clicked, pill, [pill, text, voice, alive, told] {
        if (!voice) return;
        pill->setStyleSheet(rowPillStyle(true));
        if (told) told->hide();
        // The pill stays lit until the outcome arrives; a spoken outcome only restores the look,
        // any other shows its shown text in the note, which is expected to be set whenever nothing
        // was spoken.
        voice->hear(text, "kw.answer", [pill, alive, told](const ivukit::IvuHearOutcome& outcome) {
            if (!*alive) return;
            pill->setStyleSheet(rowPillStyle(false));
            if (!told || outcome.wasSpoken()) return;
            told->setText(QString::fromStdString(*outcome.shown));
            told->show();
        });
    });
    return pill;
}

IvuChatRow::IvuChatRow(const ivukit::IvuTurn& turn, const IvuChatRowParts& parts, qevkit::TimePoint now,
                       QWidget* parent)
    : QWidget(parent), turn_(turn), parts_(parts) {
    setObjectName(QStringLiteral("ivu-chat-row-%1").arg(turn.id));
    box_ = new QVBoxLayout(this);
    box_->setContentsMargins(0, 0, 0, 0);
    build(now);
}

// The old body is removed and deleted later; text_ and avatar_ are cleared because they lived
// inside it, and they are set again only if the new face needs them.
void IvuChatRow::build(qevkit::TimePoint now) {
    if (body_) {
        box_->removeWidget(body_);
        body_->deleteLater();
        body_ = nullptr;
        text_ = nullptr;
        avatar_ = nullptr;
    }
    const auto face = ivukit::IvuTurnFace::of(turn_);
    // A 56-pixel gap plus a stretch pushes the question bubble to the trailing edge; it has no
    // avatar, so setLive() does nothing for this row.
    if (const auto* you = std::get_if<ivukit::IvuTurnFace::You>(&face.face)) {
        body_ = new QWidget(this);
        auto* row = new QHBoxLayout(body_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addSpacing(56);
        row->addStretch();
        auto* bubble = rowLabel(QString::fromStdString(you->text), QColor(20, 16, 31), 13, body_);
        bubble->setObjectName(QStringLiteral("ivu-you-bubble"));
        bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bubble->setStyleSheet(
            QStringLiteral("QLabel { color: #14101F; font-size: 13px; padding: 8px 12px;"
                           " border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                           " stop:0 %1, stop:1 %2); }")
                .arg(IvuChatInk::css(IvuChatInk::accentSoft()), IvuChatInk::css(IvuChatInk::accent())));
        row->addWidget(bubble);
    } else if (const auto* notice = std::get_if<ivukit::IvuTurnFace::Notice>(&face.face)) {
        body_ = assistantLayout(rowNoticeCard(QString::fromStdString(notice->text), this));
    } else if (const auto* answer = face.answer()) {
        // The zero-height placeholder covers exactly the case in which the view's
        // showsThinkingRow() shows its thinking row for this answer.
        if (answer->inFlight && answer->lines.empty() && !answer->refusal) {
            body_ = new QWidget(this);  // the thinking row stands for it meanwhile
            body_->setFixedHeight(0);
        } else {
            body_ = assistantLayout(answerContent(*answer, now));
        }
    }
    box_->addWidget(body_);
}

// Sets avatar_, so only notice and answer rows can follow the live voice. The avatar's box has a
// 3-pixel top margin and a stretch so the orb stays at the top beside tall content, which takes
// all spare width before a 24-pixel trailing gap.
QWidget* IvuChatRow::assistantLayout(QWidget* content) {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    avatar_ = new IvuOrbView(avatarSize, holder);
    avatar_->setObjectName(QStringLiteral("ivu-chat-avatar"));
    avatar_->setSurface(ivukit::IvuOrbSurface::night);
    avatar_->setState(parts_.kind);
    avatar_->setVoice(ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle));
    avatar_->setFixedSize(avatarSize, avatarSize);
    auto* avatarBox = new QVBoxLayout;
    avatarBox->setContentsMargins(0, 3, 0, 0);
    avatarBox->addWidget(avatar_);
    avatarBox->addStretch();
    row->addLayout(avatarBox);
    content->setParent(holder);
    row->addWidget(content, 1);
    row->addSpacing(24);
    return holder;
}

QWidget* IvuChatRow::answerContent(const ivukit::IvuTurnFace::Answer& answer, qevkit::TimePoint now) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    if (!answer.lines.empty()) {
        auto* plate = rowCard(QStringLiteral("ivu-answer-plate"), IvuChatInk::line(), content);
        auto* inner = new QVBoxLayout(plate);
        inner->setContentsMargins(12, 9, 12, 9);
        inner->setSpacing(7);
        if (answer.severity || !answer.places.empty()) inner->addWidget(richHeader(answer));
        text_ = new IvuRevealingText(parts_.timing, parts_.reduceMotion, plate);
        // True when the turn is at least 3 s older than now, e.g. at 10:00:00 with now 10:00:05;
        // only a finished, old answer gets true as the third argument. update() relies on this:
        // now equal to turn_.at gives 0 s, so false, while turn_.at plus 24 hours gives true.
        const bool old = now - turn_.at >= std::chrono::seconds(3);
        text_->setLines(answer.lines, !answer.inFlight, !answer.inFlight && old);
        inner->addWidget(text_);
        column->addWidget(plate);
    }
    if (answer.refusal) column->addWidget(rowRefusedCard(*answer.refusal, content));
    if (answer.lines.empty() && !answer.refusal)
        column->addWidget(rowNoticeCard(rowText("qev.ivu.chat.emptyAnswer"), content));
    const std::string joined = ivukit::ivuJoinedLines(answer.lines);
    // The copy and listen foot appears only once the answer is finished and its joined text is
    // non-empty.
    if (!answer.inFlight && !joined.empty()) column->addWidget(replyFoot(joined));
    return content;
}

// With an opener, each place is asked for an action; the reply adds a chip only if the row's
// alive_ still exists, the header still exists and an action came back.
QWidget* IvuChatRow::richHeader(const ivukit::IvuTurnFace::Answer& answer) {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("ivu-rich-header"));
    auto* flow = new QHBoxLayout(header);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(6);
    if (answer.severity) flow->addWidget(ivuSeverityChip(*answer.severity, header));
    for (const auto& place : answer.places) {
        flow->addWidget(ivuFileChip(place, header));
        if (!parts_.opener) continue;
        std::weak_ptr<bool> alive = alive_;
        QPointer<QWidget> where = header;
        parts_.opener(place, [alive, where, flow, timing = parts_.timing,
                              reduce = parts_.reduceMotion](std::optional<ivukit::IvuPlaceAction> action) {
            if (alive.expired() || !where || !action) return;
            auto* chip = new IvuActionChip(QString::fromStdString(action->label), QString::fromStdString(action->help),
                                           action->enabled, where);
            chip->setMotion(timing, reduce);
            QObject::connect(chip, &QPushButton::clicked, chip, [perform = action->perform] {
                if (perform) perform();
            });
            // Inserts before the layout's last item, which after this method has returned is the
            // trailing stretch, keeping action chips left of it.
            flow->insertWidget(flow->count() - 1, chip);
        });
    }
    flow->addStretch();
    return header;
}

QWidget* IvuChatRow::replyFoot(const std::string& text) {
    auto* foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("ivu-reply-foot"));
    auto* row = new QHBoxLayout(foot);
    row->setContentsMargins(2, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(ivuCopyPill(text, parts_.pasteboard, parts_.timing, foot));
    auto* listenNote = rowLabel(QString(), IvuChatInk::faint(), 10, foot);
    listenNote->setObjectName(QStringLiteral("ivu-listen-note"));
    row->addWidget(ivuListenPill(text, parts_.voice, listenNote, foot));
    row->addWidget(listenNote);
    // Only the turn's time, in the locale's short form, without wrapping so it stays on one line
    // beside the pills and note.
    auto* time = rowLabel(QString::fromStdString(qevkit::L10nFormat::date(
                              turn_.at, qevkit::L10nFormat::DateStyle::omitted,
                              qevkit::L10nFormat::TimeStyle::shortened, qevkit::L10nFormat::currentLocale())),
                          IvuChatInk::faint(), 10, foot);
    time->setObjectName(QStringLiteral("ivu-reply-time"));
    time->setWordWrap(false);
    row->addWidget(time);
    row->addStretch();
    return foot;
}

// hadLines and sameShape are read before turn_ is overwritten: while finished, droppedCount and
// unavailable stay the same and lines had already appeared, the lines are simply passed on.
void IvuChatRow::update(const ivukit::IvuTurn& turn) {
    if (turn == turn_) return;
    const bool hadLines = !turn_.lines.empty();
    const bool sameShape = turn_.finished == turn.finished && turn_.droppedCount == turn.droppedCount &&
                           turn_.unavailable == turn.unavailable;
    turn_ = turn;
    // More lines of an answer still arriving: the text types them in turn.
    if (text_ && hadLines && sameShape) {
        text_->setLines(turn_.lines, turn_.finished, false);
        return;
    }
    // Otherwise the body is rebuilt. whole means every line was revealed and typing had stopped,
    // e.g. 3 of 3 shown when finished flips to true; the rebuild then uses a now 24 hours later so
    // the text shows at once instead of typing again. A partly revealed text is rebuilt with now
    // at the turn time and given its lines once more.
    const int revealed = text_ ? text_->revealed() : 0;
    const bool whole = text_ && !text_->typing() && revealed >= static_cast<int>(turn_.lines.size());
    build(whole ? turn_.at + std::chrono::hours(24) : turn_.at);
    if (text_ && !whole && revealed > 0) text_->setLines(turn_.lines, turn_.finished, false);
}

// Live with a relay: an existing IvuLive child is kept, or a new one forwards each voice state to
// the orb. Otherwise any IvuLive child is deleted and the orb gets the voice's current state when
// live, or idle.
void IvuChatRow::setLive(bool live) {
    if (!avatar_) return;
    auto* relay = live && parts_.voice ? parts_.voice->liveVoice() : nullptr;
    auto* following = avatar_->findChild<IvuLive*>(QString(), Qt::FindDirectChildrenOnly);
    if (relay && following) return;
    delete following;
    if (relay) {
        new IvuLive(avatar_, *relay, [orb = avatar_](const ivukit::IvuVoiceState& voice) { orb->setVoice(voice); });
        return;
    }
    avatar_->setVoice(live && parts_.voice ? parts_.voice->voiceState()
                                           : ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle));
}

}  // namespace ivukitui
