#pragma once
#include <QWidget>
#include <vector>

#include "qevkit/review/seatboard/seat_board.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;
class QToolButton;

namespace vantorel {

class ReviewConsoleState;
class ReviewToolsMenu;
class StatusChipView;

// The record's toolbar: the search field, the four filters, the status chip
// and the review tools. Wide, the filters sit inline; where they do not fit
// they move into a "Filters" menu. Object names: "findings-review-filters"
// (the bar), "qev-project-search", "qev-inline-filters" with
// "qev-project-picker", "findings-review-severity", "findings-review-seat"
// and "qev-show-read", "findings-review-filters-menu", "findings-review-tools".
class ReviewToolbar : public QWidget {
    Q_OBJECT
public:
    ReviewToolbar(ReviewConsoleState& console, ReviewToolsMenu* tools, QWidget* parent = nullptr);

    // The project rows of the board (after "All projects").
    void setProjects(const std::vector<qevkit::SeatBoardProject>& projects);
    // The controls follow the console's filters; the search field keeps what
    // is being typed until its pause has passed.
    void syncFilters();
    // Typing shows in the field at once; the search filter follows after
    // this pause with the field's text of that moment.
    static constexpr int kSearchPauseMs = 200;
    StatusChipView* chip() const { return chip_; }
    QLineEdit* search() const { return search_; }
    bool showsInlineFilters() const;

signals:
    // A typed search is about to be applied: the record it asks for is
    // made off the GUI thread.
    void searchSettling();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    void rebuildFiltersMenu();
    void applySearch();

    ReviewConsoleState& console_;
    std::vector<qevkit::SeatBoardProject> projects_;
    QLineEdit* search_;
    QTimer* searchPause_;
    QWidget* inline_;
    QComboBox* project_;
    QComboBox* severity_;
    QComboBox* seat_;
    QCheckBox* showRead_;
    QToolButton* filtersMenu_;
    StatusChipView* chip_;
    QToolButton* tools_;
};

}  // namespace vantorel
