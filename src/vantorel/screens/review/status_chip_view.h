#pragma once
#include <QWidget>

#include "qevkit/review/console/console_summaries.h"

class QLabel;

namespace qevkitui {
class Dot;
}

namespace vantorel {

// The pipeline's posture, or "RUN" with the run's status line while a
// review run is in flight. Object names: "qev-status-chip", its dot
// "qev-status-dot", the badge "qev-posture-chip" or "qev-run-chip", the run
// line "qev-run-status".
class StatusChipView : public QWidget {
    Q_OBJECT
public:
    explicit StatusChipView(QWidget* parent = nullptr);
    void setChip(const qevkit::StatusChip& chip);
    const qevkit::StatusChip& chip() const { return chip_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qevkit::StatusChip chip_;
    qevkitui::Dot* dot_;
    QLabel* badge_;
    QLabel* runLine_;
};

}  // namespace vantorel
