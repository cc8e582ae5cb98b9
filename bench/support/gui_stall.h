#pragma once
// How the benchmarks measure the GUI thread's stalls: a 1 ms heartbeat timer
// on the GUI thread and the longest it had to wait, and the longest single
// turn of the event loop. Header only: every benchmark program that runs
// widgets or a hub includes it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace benchsupport {

// The longest gap between ticks of a 1 ms timer on the GUI thread.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start(1);
    }
    // The longest gap since the last call, including the one still open.
    double takeWorstMs() {
        tick();
        const double worst = static_cast<double>(worst_) / 1e6;
        worst_ = 0;
        return worst;
    }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        worst_ = std::max(worst_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

struct Stall {
    double maxGapMs = 0;   // the heartbeat's longest wait
    double maxTurnMs = 0;  // the longest single turn of the event loop
};

// Turns the event loop while `busy` holds, under a heartbeat.
inline Stall heartbeatWhile(const std::function<bool()>& busy,
                            QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    Heartbeat heartbeat;
    qint64 longestTurn = 0;
    while (busy()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(flags, 5);
        longestTurn = std::max(longestTurn, turn.nsecsElapsed());
    }
    return {heartbeat.takeWorstMs(), static_cast<double>(longestTurn) / 1e6};
}

// Turns the event loop for `ms` milliseconds.
inline void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Turns the event loop until `ready`; false when `timeoutMs` passed first.
inline bool spinUntil(const std::function<bool()>& ready, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

}  // namespace benchsupport
