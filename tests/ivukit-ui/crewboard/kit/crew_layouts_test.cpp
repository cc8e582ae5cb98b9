// The board's two layouts placing real widgets.
#include <gtest/gtest.h>

#include <QWidget>

#include "ivukit-ui/crewboard/kit/crew_layouts.h"

namespace {

QWidget* layoutsBox(int width, int height) {
    auto* box = new QWidget;
    box->setFixedSize(width, height);
    return box;
}

// Columns are at least 240 wide with 12 between them. At 744 three fit (3 × 240 + 2 × 12 = 744).
// Rows take their tallest item: 60, 30 and 80, plus two gaps, give 194. The second row starts at
// 60 + 12 = 72 and the third at 72 + 30 + 12 = 114. The hint is two columns wide (2 × 240 + 12 =
// 492). At 491 only one column fits, so all seven items stack with six gaps.
TEST(CrewLayouts, TheSeatGridFillsRowsOfEqualColumns) {
    QWidget host;
    auto* grid = new ivukitui::CrewSeatGrid(240, 12, &host);
    const int heights[] = {40, 60, 50, 30, 30, 30, 80};
    std::vector<QWidget*> boxes;
    for (const int h : heights) {
        boxes.push_back(layoutsBox(100, h));
        grid->addWidget(boxes.back());
    }
    EXPECT_EQ(grid->heightForWidth(744), 60 + 30 + 80 + 2 * 12);
    EXPECT_EQ(grid->sizeHint().width(), 492);
    grid->setGeometry(QRect(0, 0, 744, grid->heightForWidth(744)));
    EXPECT_EQ(boxes[1]->geometry().topLeft(), QPoint(252, 0));
    EXPECT_EQ(boxes[3]->geometry().topLeft(), QPoint(0, 72));
    EXPECT_EQ(boxes[6]->geometry().topLeft(), QPoint(0, 114));  // alone on the last row, at the leading edge
    EXPECT_EQ(grid->heightForWidth(491), 40 + 60 + 50 + 30 + 30 + 30 + 80 + 6 * 12);
}

// With a spacing of 4, one row measures 30 + 4 + 30 + 4 + 30 = 98 wide and 14 tall. At 64 only two
// items fit (30 + 4 + 30), so the third wraps to y = 5 + 14 + 4 = 23, and the second sits at x = 5
// + 30 + 4 = 39.
TEST(CrewLayouts, TheWrapBreaksWhereTheNextItemWouldPassTheWidth) {
    QWidget host;
    auto* wrap = new ivukitui::CrewWrap(4, &host);
    std::vector<QWidget*> boxes = {layoutsBox(30, 10), layoutsBox(30, 14), layoutsBox(30, 8)};
    for (QWidget* box : boxes) wrap->addWidget(box);
    EXPECT_EQ(wrap->sizeHint(), QSize(98, 14));
    EXPECT_EQ(wrap->heightForWidth(64), 14 + 4 + 8);
    wrap->setGeometry(QRect(5, 5, 64, 26));
    EXPECT_EQ(boxes[1]->geometry(), QRect(39, 5, 30, 14));
    EXPECT_EQ(boxes[2]->geometry(), QRect(5, 23, 30, 8));
}

}  // namespace
