/*
 * Feeds a directive board view from background readings. refresh hands one reading to the worker
 * pool, which builds a snapshot from the bus root, the last outcome and the current time, and
 * apply takes the result back on this widget. The reading_ flag allows only one reading at a time.
 * The single-shot timer is restarted only from apply, so readings never overlap and the loop ends
 * once the widget is hidden. Showing the widget drops any pending timer and reads at once.
 */
#include "vantorel/screens/directives/live_directive_board.h"

#include <QVBoxLayout>

#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/foundation/core/clock.h"
#include "vantorel/screens/directives/directive_board_view.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

LiveDirectiveBoard::LiveDirectiveBoard(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
    setObjectName("autonomous-directive-live");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The view starts hidden and appears only with the first published snapshot.
    view_ = new DirectiveBoardView(*source_.pasteboard, source_.home);
    view_->hide();
    column->addWidget(view_);
    // The next reading starts an interval after the last one finished.
    timer_.setSingleShot(true);
    timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kInterval));
    connect(&timer_, &QTimer::timeout, this, &LiveDirectiveBoard::refresh);
}

void LiveDirectiveBoard::refresh() {
    // Without a pool no reading ever starts; a call while a reading runs is a no-op.
    if (reading_ || !source_.pool) return;
    reading_ = true;
    source_.pool->run(
        this,
        [busRoot = source_.busRoot, lastOutcome = source_.lastOutcome, clock = source_.clock] {
            // Without a clock the system clock is used; one time stamps both the board read and
            // the snapshot.
            const qevkit::TimePoint at = clock ? clock->now() : std::chrono::system_clock::now();
            return qevkit::DirectiveBoardSnapshot{qevkit::DirectiveBoard::read(busRoot, at),
                                                  lastOutcome ? lastOutcome() : std::nullopt, at};
        },
        [this](qevkit::DirectiveBoardSnapshot next) { apply(std::move(next)); });
}

void LiveDirectiveBoard::apply(qevkit::DirectiveBoardSnapshot next) {
    reading_ = false;
    // shouldPublish compares against the previous snapshot, which is empty before the first one; a
    // skipped snapshot leaves snapshot_ and the view as they were.
    if (qevkit::DirectiveBoardSnapshot::shouldPublish(snapshot_, next)) {
        snapshot_ = std::move(next);
        view_->show(*snapshot_);
        view_->setVisible(true);
        emit published();
    }
    if (isVisible()) timer_.start();
}

void LiveDirectiveBoard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // If a reading is already under way, refresh returns and that reading's apply restarts the
    // timer instead.
    timer_.stop();
    refresh();
}

void LiveDirectiveBoard::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace vantorel
