#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/kit/crew_palette.h"

namespace ivukitui {

// What a seat owns as a wrapping row of chips after "owns", cut to `limit`
// entries with a "+n" chip for the rest.
class CrewOwns : public QWidget {
    Q_OBJECT
public:
    CrewOwns(const std::vector<std::string>& owns, const std::optional<std::string>& words,
             const ivukit::CrewPalette& palette, std::optional<int> limit, QWidget* parent = nullptr);
    // The chips' texts in order, the phrase first when there is one.
    QStringList chips() const;
};

// A seat's compact card in the departments grid; a tap selects it.
class CrewSeatCard : public CrewPlate {
    Q_OBJECT
public:
    CrewSeatCard(const ivukit::CrewSeatFace& face, const ivukit::CrewPalette& palette, bool selected,
                 std::function<void()> select, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    bool isSelectable() const { return static_cast<bool>(select_); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    bool selected_;
    std::function<void()> select_;
};

// The crew's departments, each a header and a grid of seat cards.
class CrewDepartmentsGrid : public QWidget {
    Q_OBJECT
public:
    CrewDepartmentsGrid(const ivukit::CrewBoardFace& face, const ivukit::CrewPalette& palette,
                        const std::optional<std::string>& selected,
                        std::function<void(const std::string& seatId)> select, QWidget* parent = nullptr);
};

}  // namespace ivukitui
