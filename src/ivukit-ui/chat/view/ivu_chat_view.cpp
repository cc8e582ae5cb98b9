/*
 * Builds the chat panel: a scrollable empty state with greeting, orb, reading notes and seed
 * prompts, or a scrollable transcript of IvuChatRow widgets with day headers, moment cards and a
 * thinking row, above the composer. followSession() chains the view onto the ask session's
 * notifications, and each change ends in refresh(), which picks the page and rebuilds the seeds or
 * syncs the transcript. Rows live in rows_ by turn id and are only updated after creation. Delayed
 * callbacks hold a weak reference to alive_ and return once the view is gone.
 */
#include "ivukit-ui/chat/view/ivu_chat_view.h"

#include "ivukit-ui/chat/parts/ivu_live.h"

#include <cmath>
#include <random>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_entrance.h"
#include "ivukit-ui/chat/parts/ivu_chat_exit.h"
#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit-ui/chat/parts/ivu_chat_tween.h"
#include "ivukit-ui/chat/parts/ivu_flow.h"
#include "ivukit-ui/chat/parts/ivu_moment_card.h"
#include "ivukit-ui/chat/parts/ivu_typing_dots.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/chat/flow/ivu_chat_wave.h"
#include "ivukit/chat/flow/ivu_thinking_phrases.h"
#include "ivukit/chat/model/ivu_chat_motion.h"
#include "ivukit/chat/moments/ivu_gif_library.h"
#include "ivukit/chat/moments/ivu_gif_moments.h"
#include "ivukit/chat/words/ivu_chat_seeds.h"
#include "ivukit/chat/words/ivu_quick_toggle_face.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

QString viewText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

QLabel* viewLabel(const QString& text, const QColor& ink, int size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; }").arg(IvuChatInk::css(ink)).arg(size));
    return label;
}

// The content resizes to the viewport width and there is no horizontal bar, so long labels wrap
// instead of scrolling sideways.
QScrollArea* viewScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // The scroll area turns the content's fill on, which a translucent
    // widget never paints: Qt would then count it opaque and repaint a
    // change over what was drawn before instead of over the chat beneath.
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

// Flips speaking in the voice's live settings, handing over a callback that stops speech in
// progress.
void IvuChatSound::tap(IvuChatVoice& voice) {
    ivukit::IvuQuickToggleFace::toggleSpeak(voice.liveSettings(), [&voice] { voice.stopSpeaking(); });
}

// Explicit parts win; otherwise the active appearance is read once, here, and kept for every child
// animation.
IvuChatView::IvuChatView(Parts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      reduceMotion_(parts_.reduceMotion.value_or(qevkitui::ActiveAppearance::shared().reduceMotion())) {
    setObjectName(QStringLiteral("ivu-chat"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ivu-chat { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(IvuChatInk::css(qevkitui::tokenColor(qevkit::IvuColor::nightElevated, 0.55)),
                           IvuChatInk::css(IvuChatInk::line())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // The empty state: a greeting, what the assistant reads, the seeds.
    auto* hero = new QWidget;
    hero->setObjectName(QStringLiteral("ivu-empty-hero"));
    auto* heroBox = new QVBoxLayout(hero);
    heroBox->setContentsMargins(20, 20, 20, 20);
    heroBox->setSpacing(12);
    emptyHistory_ = viewLabel({}, IvuChatInk::faint(), 11, hero);
    emptyHistory_->setObjectName(QStringLiteral("ivu-history-line"));
    heroBox->addWidget(emptyHistory_);
    heroBox->addStretch();
    // Whole hours since the calendar's start of day, truncated, so 14:35 gives 14; the greeting is
    // chosen from it.
    const int hour = static_cast<int>(
        std::chrono::duration_cast<std::chrono::hours>(now() - parts_.calendar.startOfDay(now())).count());
    auto* greeting =
        viewLabel(QString::fromStdString(ivukit::IvuChatSeeds::greeting(hour)), IvuChatInk::faint(), 12, hero);
    greeting->setObjectName(QStringLiteral("ivu-empty-greeting"));
    greeting->setAlignment(Qt::AlignCenter);
    heroBox->addWidget(greeting);
    auto* title = viewLabel(viewText("qev.ivu.chat.title"), IvuChatInk::accent(), 26, hero);
    title->setObjectName(QStringLiteral("ivu-empty-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(title->styleSheet() + QStringLiteral(" QLabel { font-weight: bold; }"));
    heroBox->addWidget(title);
    auto* orb = new IvuOrbView(44, hero);
    orb->setSurface(ivukit::IvuOrbSurface::night);
    orb->setState(parts_.kind);
    orb->setFixedSize(44, 44);
    heroBox->addWidget(orb, 0, Qt::AlignHCenter);
    auto* reads = viewLabel(viewText("qev.ivu.chat.whatIvuReads"), IvuChatInk::text(), 13, hero);
    reads->setAlignment(Qt::AlignCenter);
    heroBox->addWidget(reads);
    auto* checked = viewLabel(viewText("qev.ivu.chat.checked"), IvuChatInk::faint(), 11, hero);
    checked->setAlignment(Qt::AlignCenter);
    heroBox->addWidget(checked);
    // enterHero() pairs these with the stagger delays by index, so their order is the entrance
    // order.
    heroItems_ = {greeting, title, orb, reads, checked};
    seeds_ = new QWidget(hero);
    seeds_->setObjectName(QStringLiteral("ivu-seeds"));
    auto* seedColumn = new QVBoxLayout(seeds_);
    seedColumn->setContentsMargins(0, 6, 0, 0);
    seedColumn->setSpacing(14);
    heroBox->addWidget(seeds_);
    heroBox->addStretch();
    empty_ = viewScroll(hero, this);
    empty_->setObjectName(QStringLiteral("ivu-chat-empty"));
    column->addWidget(empty_, 1);

    // The transcript.
    auto* list = new QWidget;
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(20, 20, 20, 20);
    list_->setSpacing(14);
    history_ = viewLabel({}, IvuChatInk::faint(), 11, list);
    history_->setObjectName(QStringLiteral("ivu-history-line"));
    list_->addWidget(history_);
    // refreshTranscript() inserts turns before this row, so the thinking row always stays after
    // every turn.
    thinking_ = new QWidget(list);
    thinking_->setObjectName(QStringLiteral("ivu-thinking-row"));
    auto* thinkingBox = new QHBoxLayout(thinking_);
    thinkingBox->setContentsMargins(0, 0, 0, 0);
    thinkingBox->setSpacing(8);
    auto* liveOrb = new IvuOrbView(IvuChatRow::avatarSize, thinking_);
    liveOrb->setSurface(ivukit::IvuOrbSurface::night);
    liveOrb->setState(parts_.kind);
    liveOrb->setFixedSize(IvuChatRow::avatarSize, IvuChatRow::avatarSize);
    thinkingBox->addWidget(liveOrb);
    // The thinking orb follows the live voice only if a relay exists when the view is built.
    if (auto* relay = parts_.voice ? parts_.voice->liveVoice() : nullptr)
        new IvuLive(liveOrb, *relay, [liveOrb](const ivukit::IvuVoiceState& voice) { liveOrb->setVoice(voice); });
    auto* dotsPlate = new QWidget(thinking_);
    dotsPlate->setObjectName(QStringLiteral("ivu-typing-plate"));
    dotsPlate->setAttribute(Qt::WA_StyledBackground, true);
    dotsPlate->setStyleSheet(QStringLiteral("#ivu-typing-plate { background: %1; border: 1px solid %2;"
                                            " border-radius: 12px; }")
                                 .arg(IvuChatInk::css(IvuChatInk::inset()), IvuChatInk::css(IvuChatInk::line())));
    auto* dotsBox = new QHBoxLayout(dotsPlate);
    dotsBox->setContentsMargins(13, 8, 13, 8);
    dotsBox->addWidget(new IvuTypingDots(parts_.timing, reduceMotion_, dotsPlate));
    thinkingBox->addWidget(dotsPlate, 0, Qt::AlignVCenter);
    thinkingText_ = viewLabel(QString::fromStdString(ivukit::IvuThinkingPhrases::all().front()), IvuChatInk::faint(),
                              12, thinking_);
    thinkingText_->setObjectName(QStringLiteral("ivu-thinking-phrase"));
    thinkingText_->setAccessibleName(viewText("qev.ivu.chat.thinkingA11y"));
    // The phrase breathes, 20 frames a second; full strength under reduce motion.
    auto* breath = new QGraphicsOpacityEffect(thinkingText_);
    breath->setOpacity(1);
    thinkingText_->setGraphicsEffect(breath);
    breath_ = new IvuChatPulse(
        thinkingText_, parts_.timing, reduceMotion_, std::chrono::milliseconds(50),
        [this, breath] { breath->setOpacity(ivukit::IvuChatWave::breathOpacity(breath_->seconds())); });
    thinkingBox->addWidget(thinkingText_, 1);
    list_->addWidget(thinking_);
    // A one-pixel widget after the thinking row, then a stretch that takes leftover height when
    // the rows are short.
    auto* bottom = new QWidget(list);
    bottom->setObjectName(QStringLiteral("ivu-chat-bottom"));
    bottom->setFixedHeight(1);
    list_->addWidget(bottom);
    list_->addStretch(1);
    transcript_ = viewScroll(list, this);
    transcript_->setObjectName(QStringLiteral("ivu-chat-transcript"));
    anchorAtBottom();
    column->addWidget(transcript_, 1);

    // The composer's send action sends the session's current draft through send().
    composer_ = new IvuChatComposer(
        parts_.host, *parts_.ask, parts_.voice, parts_.footnote, [this] { send(parts_.ask->draft); }, this);
    composer_->setMotion(parts_.timing, reduceMotion_);
    column->addWidget(composer_);
    // This first refresh() runs with transcriptFilled_ still false, so the turns the chat opens
    // with neither slide in nor glide the scroll.
    followSession();
    refresh();
    transcriptFilled_ = true;
}

IvuChatView::~IvuChatView() { *alive_ = false; }

QString IvuChatView::seedPillStyle(double hover) {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3;"
               " border-radius: 14px; padding: 6px 12px; font-size: 12px; font-weight: 500; }")
        .arg(IvuChatInk::css(IvuChatInk::mix(IvuChatInk::accentSoft(), IvuChatInk::text(), hover)),
             IvuChatInk::css(IvuChatInk::mix(IvuChatInk::inset(), IvuChatInk::insetHover(), hover)),
             IvuChatInk::css(IvuChatInk::mix(IvuChatInk::line(), IvuChatInk::violet(), hover)));
}

void IvuChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!heroAppeared_) enterHero();
}

// The hero's items come in one after another the first time it shows, each
// from the left; the seed groups after them, one stagger apart.
void IvuChatView::enterHero() {
    // Set before the check, so a chat that first shows its transcript never plays the hero
    // entrance later; hero items beyond the number of delays get no entrance.
    heroAppeared_ = true;
    if (showsTranscript()) return;
    const auto& delays = ivukit::IvuChatMotion::heroStagger;
    for (std::size_t i = 0; i < heroItems_.size() && i < delays.size(); ++i)
        IvuChatEntrance::enter(heroItems_[i], parts_.timing, reduceMotion_, -IvuChatEntrance::slidePoints, delays[i]);
    auto* column = seeds_->layout();
    // Each seed group adds a title and then its pills, two layout items, so indices 0 and 1 form
    // group 1 and 2 and 3 group 2; each group starts one seedGroupStagger after the previous,
    // counted from the last hero delay.
    for (int i = 0; i < column->count(); ++i) {
        auto* item = column->itemAt(i)->widget();
        if (!item) continue;
        const int group = i / 2 + 1;  // a title and its pills
        IvuChatEntrance::enter(item, parts_.timing, reduceMotion_, -IvuChatEntrance::slidePoints,
                               delays.back() + ivukit::IvuChatMotion::seedGroupStagger * group);
    }
}

qevkit::TimePoint IvuChatView::now() const {
    return parts_.timing.clock ? parts_.timing.clock->now() : std::chrono::system_clock::now();
}

// Each new handler calls the one it replaced first and refreshes only while alive_ still exists,
// so the session can outlive the view.
void IvuChatView::followSession() {
    // The session has one slot per notification: keep what was there.
    std::weak_ptr<bool> alive = alive_;
    auto& ask = *parts_.ask;
    ask.onThinking = [this, alive, before = ask.onThinking](bool thinking) {
        if (before) before(thinking);
        if (!alive.expired()) refresh();
    };
    ask.onAnswer = [this, alive, before = ask.onAnswer](const ivukit::IvuTurn& turn, bool spoken) {
        if (before) before(turn, spoken);
        if (!alive.expired()) refresh();
    };
    ask.onSettled = [this, alive, before = ask.onSettled] {
        if (before) before();
        if (!alive.expired()) refresh();
    };
}

// Surrounding whitespace is trimmed; an empty question, or any question while the session is
// thinking, is dropped.
void IvuChatView::send(const std::string& text) {
    const std::string question(qevkit::UnicodeText::trimmed(text));
    if (question.empty() || parts_.ask->isThinking()) return;
    parts_.ask->ask(question, false);
    refresh();
}

// The transcript shows as soon as there is a turn or the session is thinking, even before the
// first turn lands.
bool IvuChatView::showsTranscript() const { return !parts_.ask->turns().empty() || parts_.ask->isThinking(); }

// True while thinking with no turns yet, with the user's question last, or with an unfinished last
// answer that has no lines, the same case in which IvuChatRow leaves only a zero-height
// placeholder.
bool IvuChatView::showsThinkingRow() const {
    const auto& ask = *parts_.ask;
    if (!ask.isThinking()) return false;
    const auto& turns = ask.turns();
    if (turns.empty()) return true;
    const auto& last = turns.back();
    return last.role == ivukit::IvuTurn::Role::you || (!last.finished && last.lines.empty());
}

IvuChatRow* IvuChatView::row(int turnId) const {
    const auto found = rows_.find(turnId);
    return found == rows_.end() ? nullptr : found->second;
}

// Rebuilt only when the context differs from the one last seeded for, so repeated refreshes keep
// the pills and their hover tweens.
void IvuChatView::refreshSeeds() {
    const auto& context = parts_.ask->context;
    if (seededFor_ && *seededFor_ == context) return;
    seededFor_ = context;
    auto* column = static_cast<QVBoxLayout*>(seeds_->layout());
    // Later, since a pressed seed may still be in its signal.
    while (auto* item = column->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The fleet group always comes first, a group about the context only when one is given; each
    // adds a title label and a pills widget, the two items per group enterHero() counts on.
    std::vector<ivukit::IvuChatSeeds::Group> groups = {ivukit::IvuChatSeeds::fleetGroup()};
    if (auto about = ivukit::IvuChatSeeds::about(context)) groups.push_back(*about);
    for (const auto& group : groups) {
        auto* groupTitle = viewLabel(QString::fromStdString(group.title).toUpper(), IvuChatInk::faint(), 10, seeds_);
        groupTitle->setAlignment(Qt::AlignCenter);
        column->addWidget(groupTitle);
        auto* pills = new QWidget(seeds_);
        auto* flow = new IvuFlow(pills, 7);
        for (const auto& prompt : group.prompts) {
            auto* pill = new QPushButton(QString::fromStdString(prompt), pills);
            pill->setObjectName(QStringLiteral("ivu-seed"));
            pill->setAccessibleName(viewText("qev.ivu.chat.seedA11y", {{"prompt", prompt}}));
            // The hover look eases in and out linearly.
            auto* hover = new IvuChatTween(pill, parts_.timing, reduceMotion_, kSeedHoverSeconds, IvuChatTween::linear,
                                           0, [pill](double share) { pill->setStyleSheet(seedPillStyle(share)); });
            hover->followHover();
            // The prompt is copied into the lambda, so it stays valid after the seeds are rebuilt.
            connect(pill, &QPushButton::clicked, this, [this, prompt] { send(prompt); });
            flow->addWidget(pill);
        }
        column->addWidget(pills);
    }
}

void IvuChatView::openOn(const ivukit::IvuAskContext& context) {
    parts_.ask->context = context;
    parts_.ask->draft = context.draft;
    refresh();
}

// Exactly one of the empty page and the transcript is visible; the history line updates on both,
// seeds only on the empty page and rows only on the transcript.
void IvuChatView::refresh() {
    const bool transcript = showsTranscript();
    empty_->setVisible(!transcript);
    transcript_->setVisible(transcript);
    refreshHistory();
    if (!transcript) refreshSeeds();
    if (transcript) refreshTranscript();
    composer_->refresh();
}

// Without a history callback the state counts as kept; with no line both labels hide, and an
// unreadable history shows in the attention colour.
void IvuChatView::refreshHistory() {
    const auto state = parts_.history ? parts_.history() : ivukit::IvuHistoryBinding::State::kept();
    const auto line = ivukit::IvuConversationDays::historyLine(state);
    const QColor ink = state.kind == ivukit::IvuHistoryBinding::State::Kind::unreadable
                           ? qevkitui::tokenColor(qevkit::StateColor::attention)
                           : IvuChatInk::faint();
    for (auto* label : {history_, emptyHistory_}) {
        label->setVisible(line.has_value());
        label->setText(line ? QString::fromStdString(*line) : QString());
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 11px; }").arg(IvuChatInk::css(ink)));
    }
}

QWidget* IvuChatView::dayHeader(ivukit::IvuDayCalendar::TimePoint day) {
    auto* header = new QLabel(QString::fromStdString(ivukit::IvuConversationDays::header(day, parts_.calendar, now())));
    header->setObjectName(QStringLiteral("ivu-day-header"));
    header->setAlignment(Qt::AlignCenter);
    header->setContentsMargins(0, 4, 0, 0);
    header->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 10px; font-weight: 600; letter-spacing: 1.1px; }")
            .arg(IvuChatInk::css(IvuChatInk::faint())));
    return header;
}

// insertAt marks where the next new widget goes; it starts at the thinking row, so new content
// lands before it.
void IvuChatView::refreshTranscript() {
    const auto& turns = parts_.ask->turns();
    const int thinkingAt = list_->indexOf(thinking_);
    int insertAt = thinkingAt;
    IvuChatRowParts rowParts{parts_.kind, parts_.voice, parts_.opener, parts_.pasteboard, parts_.timing, reduceMotion_};
    // Moments play unless a voice exists whose live settings turn them off; when they are off,
    // nothing is planned and shown moment cards leave below.
    const bool momentsOn = !parts_.voice || parts_.voice->liveSettings().settings().momentsOn();
    const auto playable = ivukit::IvuGifCatalog::playableIn(parts_.images);
    const auto moments = momentsOn ? ivukit::IvuGifMoments::plan(turns, parts_.kind, playable, parts_.calendar)
                                   : std::map<std::string, ivukit::IvuMoment>{};
    const qevkit::TimePoint at = now();
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const auto& turn = turns[i];
        // Only the last turn is live, and only while the session is thinking.
        const bool live = i + 1 == turns.size() && parts_.ask->isThinking();
        if (auto* existing = row(turn.id)) {
            existing->update(turn);
            existing->setLive(live);
        } else {
            const auto day = parts_.calendar.startOfDay(turn.at);
            // A day header goes only before a newly built row whose day differs from the last new
            // row's, e.g. the first turn after midnight; existing rows never gain one.
            if (!lastDay_ || *lastDay_ != day) {
                auto* header = dayHeader(day);
                list_->insertWidget(insertAt++, header);
                headers_[day] = header;
                lastDay_ = day;
            }
            auto* made = new IvuChatRow(turn, rowParts, at);
            made->setLive(live);
            list_->insertWidget(insertAt++, made);
            rows_[turn.id] = made;
            ++built_;
            // Turns that arrive while the chat is open fade in; those it opened with do not.
            if (transcriptFilled_) {
                // The user's rows slide in from the positive side, all others from the negative.
                const double side = turn.role == ivukit::IvuTurn::Role::you ? 1 : -1;
                IvuChatEntrance::enter(made, parts_.timing, reduceMotion_, side * IvuChatEntrance::slidePoints);
            }
        }
        // New widgets for later turns go after this row, or after its moment card below, keeping
        // row, moment and next row in order.
        insertAt = list_->indexOf(rows_[turn.id]) + 1;
        const auto moment = moments.find(turn.key);
        auto shown = moments_.find(turn.key);
        // A planned moment not yet shown is added, indented by the avatar width plus 10; a shown
        // one no longer planned leaves moments_ at once and is deleted after its exit animation.
        if (moment != moments.end() && shown == moments_.end()) {
            auto* holder = new QWidget;
            auto* indent = new QHBoxLayout(holder);
            indent->setContentsMargins(IvuChatRow::avatarSize + 10, 0, 0, 0);
            indent->addWidget(new IvuMomentCard(moment->second, parts_.kind, parts_.images, reduceMotion_, holder));
            list_->insertWidget(insertAt, holder);
            moments_[turn.key] = holder;
            if (transcriptFilled_)
                IvuChatEntrance::enter(holder, parts_.timing, reduceMotion_, -IvuChatEntrance::slidePoints);
        } else if (moment == moments.end() && shown != moments_.end()) {
            QWidget* leaving = shown->second;
            moments_.erase(shown);
            IvuChatExit::leave(leaving, parts_.timing, reduceMotion_, [leaving] { leaving->deleteLater(); });
        }
        if (auto kept = moments_.find(turn.key); kept != moments_.end()) insertAt = list_->indexOf(kept->second) + 1;
    }
    // The thinking row comes in from the left and fades when it goes; back
    // while still fading, it shows whole again.
    if (showsThinkingRow()) {
        // stay() ends a running exit, so a row still fading out shows whole again; the entrance
        // plays only when it was hidden.
        const bool thinkingArrives = thinking_->isHidden();
        IvuChatExit::stay(thinking_);
        thinking_->setVisible(true);
        if (thinkingArrives)
            IvuChatEntrance::enter(thinking_, parts_.timing, reduceMotion_, -IvuChatEntrance::slidePoints);
    } else if (!thinking_->isHidden()) {
        IvuChatExit::leave(thinking_, parts_.timing, reduceMotion_, [thinking = thinking_] { thinking->hide(); });
    }
    // Each new turn while thinking restarts the phrases from the first.
    if (showsThinkingRow() && turns.size() != lastCount_)
        thinkingText_->setText(QString::fromStdString(ivukit::IvuThinkingPhrases::all().front()));
    // A new turn glides to the bottom; a longer line or the thinking row jumps.
    const bool turnsChanged = transcriptFilled_ && turns.size() != lastCount_ && transcript_->isVisible();
    lastCount_ = turns.size();
    rotateThinking();
    scrollToBottom(turnsChanged);
}

void IvuChatView::rotateThinking() {
    // At most one pending rotation; none under reduce motion, without a scheduler or while the
    // thinking row is hidden.
    if (rotating_ || reduceMotion_ || !parts_.timing.scheduler || !showsThinkingRow()) return;
    rotating_ = true;
    // Every 2.5 to 3.5 seconds another phrase, never the same twice.
    const double unit = std::uniform_real_distribution<double>(0, 1)(random_);
    const auto range = ivukit::IvuChatMotion::rotateInterval;
    // unit is uniform in [0, 1); with bounds of 2.5 and 3.5 s, a unit of 0.4 waits 2.9 s, posted
    // as 2900 ms.
    const auto wait =
        std::chrono::milliseconds(static_cast<int>((range.lower + unit * (range.upper - range.lower)) * 1000));
    std::weak_ptr<bool> alive = alive_;
    parts_.timing.scheduler->postAfter(wait, [this, alive] {
        if (alive.expired()) return;
        // Cleared before the check, so a later refresh() can restart the rotation once the
        // thinking row returns; otherwise the next phrase is picked from the current one and the
        // next wait is scheduled.
        rotating_ = false;
        if (!showsThinkingRow()) return;
        const double pick = std::uniform_real_distribution<double>(0, 1)(random_);
        thinkingText_->setText(
            QString::fromStdString(ivukit::IvuThinkingPhrases::next(thinkingText_->text().toStdString(), pick)));
        rotateThinking();
    });
}

// At once, or over the entrance curve from where the transcript stands
// now toward a bottom that may still move while it glides.
void IvuChatView::scrollToBottom(bool animated) {
    QScrollBar* bar = transcript_->verticalScrollBar();
    if (animated) {
        // gliding_ stops anchorAtBottom() from taking the glide's own moves for the user's. A new
        // glide replaces any running one and starts at the current value; each frame reads the
        // maximum again, so a growing bottom is still reached, e.g. from 400 toward a maximum of
        // 900 at share 0.5 gives 650.
        gliding_ = true;
        delete scrollGlide_;
        const int from = bar->value();
        scrollGlide_ =
            new IvuChatTween(transcript_, parts_.timing, reduceMotion_, ivukit::IvuChatMotion::enterDuration,
                             ivukit::IvuChatMotion::enterCurve, 0, [this, bar, from](double share) {
                                 if (share >= 1) gliding_ = false;
                                 bar->setValue(from + static_cast<int>(std::lround((bar->maximum() - from) * share)));
                             });
    }
    // After the layout has taken the new rows in.
    std::weak_ptr<bool> alive = alive_;
    // Zero delay lets the layout size the new rows first; an animated call then moves the glide
    // toward share 1, otherwise the bar jumps to its maximum unless a glide is still running.
    QTimer::singleShot(0, this, [this, alive, animated, bar] {
        if (alive.expired()) return;
        if (animated && scrollGlide_) return scrollGlide_->to(1);
        if (!gliding_) bar->setValue(bar->maximum());
    });
}

// The transcript keeps to its bottom as it grows, unless scrolled away.
void IvuChatView::anchorAtBottom() {
    QScrollBar* bar = transcript_->verticalScrollBar();
    // Scrolling away clears followsBottom_ and scrolling back sets it, e.g. value 600 of maximum
    // 800 stops following; while following, each range growth snaps to the new maximum, and both
    // ignore changes during a glide.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!gliding_) followsBottom_ = value >= bar->maximum();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (!gliding_ && followsBottom_) bar->setValue(maximum);
    });
}

}  // namespace ivukitui
