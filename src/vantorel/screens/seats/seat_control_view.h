#pragma once
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "qevkit/review/seatviews/seat_chips.h"
#include "qevkit/review/seatviews/seat_state_line.h"

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One chip: the seat's glyph, name and count word on a capsule.
class SeatChipButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SeatChipButton(const qevkit::SeatControl::Chip& chip, QWidget* parent = nullptr);
    const qevkit::SeatControl::Chip& chip() const { return chip_; }
    QString countText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qevkit::SeatControl::Chip chip_;
    qevkitui::KitText* count_;
};

// The strip of seat chips, "All" first. The selection belongs to the host:
// a chip asks `select` for its seat, and the host passes the new selection
// back with setSelection. Object name "findings-seat-control".
class SeatControlView : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(std::optional<qevkit::ReviewSeat>)>;
    SeatControlView(qevkit::SeatControl::Inputs inputs, std::optional<qevkit::ReviewSeat> selection,
                    bool scopedToProject, Select select, QWidget* parent = nullptr);
    void setSelection(std::optional<qevkit::ReviewSeat> selection);
    std::vector<SeatChipButton*> chipButtons() const { return buttons_; }

private:
    void rebuild();

    qevkit::SeatControl::Inputs inputs_;
    std::optional<qevkit::ReviewSeat> selection_;
    bool scoped_;
    Select select_;
    class QHBoxLayout* row_;
    std::vector<SeatChipButton*> buttons_;
};

// The line under the chips. Object name "findings-seat-state-line", with
// "seat-state-all", "seat-state-unfinished" or "seat-state-status".
class SeatStateLineView : public QWidget {
    Q_OBJECT
public:
    explicit SeatStateLineView(const qevkit::SeatStateLine::Line& line, QWidget* parent = nullptr);
};

}  // namespace vantorel
