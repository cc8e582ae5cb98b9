#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>

#include "qevkit/foundation/core/scheduler.h"

namespace ivukitui {

// An answer typed out line by line on the kit's scheduler and clock: each
// line in its paced time, redrawn at most 60 times a second and only while
// shown; lines that arrive later type out in turn, behind a pulsing caret. Under reduce motion, or
// when it starts complete, it shows whole at once.
class IvuRevealingText : public QLabel {
    Q_OBJECT
public:
    struct Timing {
        qevkit::Scheduler* scheduler = nullptr;
        std::shared_ptr<const qevkit::Clock> clock;
    };
    IvuRevealingText(Timing timing, bool reduceMotion, QWidget* parent = nullptr);
    ~IvuRevealingText() override;

    // The answer's lines so far and whether it is finished; `whole` shows
    // every line at once (an answer restored or drawn again later).
    void setLines(std::vector<std::string> lines, bool finished, bool whole);
    int revealed() const { return revealed_; }
    bool typing() const { return current_.has_value(); }
    bool caret() const { return caret_; }
    // How strong the pulsing caret is drawn now, 0.25 to 1.
    double caretOpacity() const { return caretOpacity_; }
    QString shownText() const { return shown_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void advance();
    void frame();
    void render();
    void cancelFrame();

    Timing timing_;
    bool reduceMotion_;
    std::vector<std::string> lines_;
    bool finished_ = true;
    int revealed_ = 0;
    std::optional<int> current_;
    qevkit::TimePoint currentStart_{};
    std::optional<qevkit::Scheduler::TaskId> frameTask_;
    QString shown_;
    bool caret_ = false;
    double caretOpacity_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
