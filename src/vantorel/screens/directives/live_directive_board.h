#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/directives/face/directive_board_snapshot.h"

namespace qevkit {
class Clock;
class CopyPasteboard;
}  // namespace qevkit

namespace vantorel {

class DirectiveBoardView;
class WorkerPool;

// The directive board as the review console shows it: while on screen it
// reads the board on the worker pool at once and then every 30 seconds,
// publishing a snapshot only when something shown changed (or, unchanged,
// once a minute so relative times stay fresh). Shows nothing before the
// first reading arrives. Object name "autonomous-directive-live".
class LiveDirectiveBoard : public QWidget {
    Q_OBJECT
public:
    struct Source {
        std::string busRoot;
        std::string home;
        std::function<std::optional<qevkit::AutonomousDirector::Outcome>()> lastOutcome;
        std::shared_ptr<const qevkit::Clock> clock;
        WorkerPool* pool = nullptr;
        std::shared_ptr<qevkit::CopyPasteboard> pasteboard;
    };

    static constexpr std::chrono::seconds kInterval{30};

    explicit LiveDirectiveBoard(Source source, QWidget* parent = nullptr);

    // Starts one reading unless one is under way.
    void refresh();
    const std::optional<qevkit::DirectiveBoardSnapshot>& snapshot() const { return snapshot_; }
    DirectiveBoardView* board() const { return view_; }
    bool looping() const { return timer_.isActive(); }

signals:
    void published();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply(qevkit::DirectiveBoardSnapshot next);

    Source source_;
    DirectiveBoardView* view_;
    QTimer timer_;
    bool reading_ = false;
    std::optional<qevkit::DirectiveBoardSnapshot> snapshot_;
};

}  // namespace vantorel
