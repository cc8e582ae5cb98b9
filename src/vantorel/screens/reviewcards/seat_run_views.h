#pragma once
#include <QWidget>
#include <array>

#include "qevkit/review/seats/seat_run.h"

namespace vantorel {

// Each seat's run in one record, one cell per seat: its symbol, name and
// status in words, with the recorded reason as tooltip. Object name
// "findings-seat-run-strip", cells "seat-run-<seat>".
class CardSeatRunStrip : public QWidget {
    Q_OBJECT
public:
    explicit CardSeatRunStrip(const std::array<qevkit::SeatRun, 4>& runs, QWidget* parent = nullptr);
};

// The compact form for one-line rows: a symbol and a mark per seat (the
// finding count, or a cross for a failure). Object name "seat-run-mini".
class CardSeatRunMini : public QWidget {
    Q_OBJECT
public:
    explicit CardSeatRunMini(const std::array<qevkit::SeatRun, 4>& runs, QWidget* parent = nullptr);
};

}  // namespace vantorel
