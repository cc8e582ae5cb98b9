#pragma once
#include <QAbstractButton>
#include <QWidget>
#include <vector>

#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/seatviews/seat_verdict_flow.h"

namespace qevkitui {
class KitText;
}

namespace vantorel {

namespace seats {
class Plate;
}

// One verdict button: its title on a rounded plate; `held` shows it pressed
// down (the Wrong button while the row asks whose fault it is).
class VerdictGestureButton : public QAbstractButton {
    Q_OBJECT
public:
    VerdictGestureButton(const QString& title, bool prominent, QWidget* parent = nullptr);
    void setHeld(bool held);
    bool isHeld() const { return held_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool prominent_;
    bool held_ = false;
};

// Asks the operator for their call on one seat finding and shows the call
// on record. Right records "confirmed"; Wrong opens the question whose fault
// it is, answered by the seat's (refuted) or ours (artifact). The row records
// nothing itself: it hands the kind to the control's record action, and
// shows a new verdict once its owner passes the rebuilt control in. While
// the control says recording is unavailable, every button is disabled and
// the reason stands in the alert colour. Object names: "finding-verdict-row"
// (plain) or "finding-verdict-primary" (prominent), with
// "finding-verdict-right", "finding-verdict-wrong", "finding-verdict-whose",
// "finding-verdict-refuted", "finding-verdict-artifact",
// "finding-verdict-recorded" and "finding-verdict-note".
class SeatVerdictRow : public QWidget {
    Q_OBJECT
public:
    SeatVerdictRow(qevkit::SeatVerdictControl control, bool prominent, QWidget* parent = nullptr);

    // A new control for the same finding; the open question stays open.
    void setControl(qevkit::SeatVerdictControl control);
    const qevkit::SeatVerdictFlow& flow() const { return flow_; }

private:
    void refresh();
    void record(qevkit::QevSeatVerdictKind kind);

    qevkit::SeatVerdictControl control_;
    bool prominent_;
    qevkit::SeatVerdictFlow flow_;
    VerdictGestureButton* right_;
    VerdictGestureButton* wrong_;
    qevkitui::KitText* whose_;
    std::vector<std::pair<VerdictGestureButton*, qevkit::QevSeatVerdictKind>> blames_;
    qevkitui::KitText* verdict_;
    qevkitui::KitText* note_;
};

}  // namespace vantorel
