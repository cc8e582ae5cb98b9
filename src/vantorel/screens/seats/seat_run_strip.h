#pragma once
#include <QWidget>
#include <vector>

#include "qevkit/review/seats/seat_run.h"

class QGridLayout;
class QPushButton;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One seat's run in one review: seat, status in words, the facts (model,
// cost, seconds) and the seat's summary, one line until clicked. A failed
// run is drawn in the alert colour and the others that did not run faded.
// Object name "findings-seat-run-<seat>", with "seat-run-status",
// "seat-run-facts" and "seat-run-summary".
class SeatRunCell : public QWidget {
    Q_OBJECT
public:
    explicit SeatRunCell(const qevkit::SeatRun& run, QWidget* parent = nullptr);
    bool showsWholeSummary() const { return showSummary_; }
    // The named accessible action: flips the summary between one line and all of it.
    void toggleSummary();
    QString summaryActionName() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applySummary();

    qevkit::SeatRun run_;
    bool showSummary_ = false;
    QPushButton* summaryButton_ = nullptr;
    qevkitui::KitText* summary_ = nullptr;
};

// The seat runs of one review as cells in a grid whose columns are at least
// 200 wide: side by side on a wide card, stacked on a narrow one. Object
// name "findings-seat-run-strip".
class SeatRunStrip : public QWidget {
    Q_OBJECT
public:
    explicit SeatRunStrip(const std::vector<qevkit::SeatRun>& runs, QWidget* parent = nullptr);
    std::vector<SeatRunCell*> cells() const { return cells_; }
    int columns() const { return columns_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);
    static int columnsFor(int width);

    std::vector<SeatRunCell*> cells_;
    QGridLayout* grid_;
    int columns_ = 0;
};

// The compact form for one-line rows: a glyph and "✕", "–" or the finding
// count per seat. Object name "findings-seat-run-mini".
class SeatRunMini : public QWidget {
    Q_OBJECT
public:
    explicit SeatRunMini(const std::vector<qevkit::SeatRun>& runs, QWidget* parent = nullptr);
};

}  // namespace vantorel
