/*
 * A label that types out answer lines one at a time. `setLines` replaces the lines and either
 * shows them all or lets `advance()` start the next unrevealed line. `frame()` redraws that line
 * on a timer until its reveal time from `IvuReveal` passes, then moves on. `render()` asks
 * `IvuReveal` for the text to show and, while a caret is due, switches to rich text to draw it at
 * a pulsing opacity.
 */
#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

#include "ivukit-ui/chat/parts/ivu_chat_ink.h"
#include "ivukit/chat/flow/ivu_chat_wave.h"
#include "ivukit/chat/model/ivu_reveal.h"

namespace ivukitui {

namespace {

// Frames at most 60 a second.
constexpr std::chrono::milliseconds revealFrame{17};

}  // namespace

IvuRevealingText::IvuRevealingText(Timing timing, bool reduceMotion, QWidget* parent)
    : QLabel(parent), timing_(std::move(timing)), reduceMotion_(reduceMotion) {
    setObjectName(QStringLiteral("ivu-answer-text"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(IvuChatInk::css(IvuChatInk::text())));
}

IvuRevealingText::~IvuRevealingText() { cancelFrame(); }

// `revealed_` counts the lines shown whole; `current_` is the index of the line typing out, if
// any.
void IvuRevealingText::setLines(std::vector<std::string> lines, bool finished, bool whole) {
    lines_ = std::move(lines);
    finished_ = finished;
    if (whole || reduceMotion_) {
        cancelFrame();
        current_.reset();
        revealed_ = static_cast<int>(lines_.size());
    }
    // Clamped when the new list is shorter: 5 revealed lines with 3 new lines leaves 3.
    revealed_ = std::min(revealed_, static_cast<int>(lines_.size()));
    // A line already typing carries on; `advance` starts a line only when none is running.
    advance();
    render();
}

void IvuRevealingText::advance() {
    if (current_ || revealed_ >= static_cast<int>(lines_.size())) return;
    // Without a scheduler or clock every line shows at once, as under reduce motion.
    if (reduceMotion_ || !timing_.scheduler || !timing_.clock) {
        revealed_ = static_cast<int>(lines_.size());
        return;
    }
    current_ = revealed_;
    currentStart_ = timing_.clock->now();
    frame();
}

void IvuRevealingText::frame() {
    frameTask_.reset();
    if (!current_) return;
    const auto& line = lines_[static_cast<std::size_t>(*current_)];
    const double elapsed = qevkit::Seconds(timing_.clock->now() - currentStart_).count();
    const double total = ivukit::IvuReveal::timing(line).seconds;
    // Once a line's time is up it counts as revealed, and the next line starts with its own start
    // time and full duration.
    if (elapsed >= total) {
        revealed_ = *current_ + 1;
        current_.reset();
        advance();
        render();
        return;
    }
    render();
    // While hidden nothing is drawn: wait for the line's end instead of frames.
    const auto wait =
        isVisible() ? revealFrame : std::chrono::milliseconds(static_cast<long>((total - elapsed) * 1000) + 1);
    // With 0.4 s left while hidden the wait is 401 ms; the extra millisecond keeps truncation from
    // waking the task just before the line ends.
    std::weak_ptr<bool> alive = alive_;
    frameTask_ = timing_.scheduler->postAfter(wait, [this, alive] {
        if (!alive.expired()) frame();
    });
}

void IvuRevealingText::cancelFrame() {
    if (frameTask_ && timing_.scheduler) timing_.scheduler->cancel(*frameTask_);
    frameTask_.reset();
}

void IvuRevealingText::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // Showing again replaces a long hidden wait with an immediate frame, so typing resumes at the
    // right point.
    if (current_) {
        cancelFrame();
        frame();
    }
}

void IvuRevealingText::render() {
    std::optional<ivukit::IvuReveal::Current> current;
    if (current_)
        current = ivukit::IvuReveal::Current{*current_, qevkit::Seconds(timing_.clock->now() - currentStart_).count()};
    const auto display = ivukit::IvuReveal::display(lines_, revealed_, current, finished_);
    shown_ = QString::fromStdString(display.text);
    caret_ = display.caret;
    // Without a caret the text stays plain, so nothing in the answer is read as markup.
    if (!caret_) {
        setTextFormat(Qt::PlainText);
        setText(shown_);
        return;
    }
    // The caret pulses on the wall clock while the line types out.
    caretOpacity_ = ivukit::IvuChatWave::caretOpacity(ivukit::IvuChatWave::seconds(timing_.clock->now()));
    QColor ink = IvuChatInk::accent();
    ink.setAlphaF(static_cast<float>(caretOpacity_));
    setTextFormat(Qt::RichText);
    // Rich text needs the shown text escaped, `pre-wrap` keeps its spaces and line breaks, and the
    // ARGB hex name carries the caret's alpha.
    setText(QStringLiteral("<span style=\"white-space: pre-wrap;\">%1</span><span style=\"color: %2;\"> ▍</span>")
                .arg(shown_.toHtmlEscaped(), ink.name(QColor::HexArgb)));
}

}  // namespace ivukitui
