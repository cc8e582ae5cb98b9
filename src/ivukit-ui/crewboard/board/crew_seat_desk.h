#pragma once
#include <functional>
#include <string>

#include <QString>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "ivukit/crewboard/model/crew_board_model.h"

class QLineEdit;

namespace ivukitui {

// One project on a desk: its state chip, the desk's findings in it and a note.
class CrewDeskProject : public CrewPlate {
    Q_OBJECT
public:
    CrewDeskProject(const ivukit::CrewDeskProjectFace& project, const ivukit::CrewPalette& palette,
                    QWidget* parent = nullptr);
};

// The selected seat's desk: its header with a rename button, the rename
// row, everything it owns, its projects, a footnote and the button that
// opens its findings. The rename row's state belongs to the board, which
// keeps it across redraws and resets it when another seat's desk comes.
class CrewSeatDesk : public CrewPlate {
    Q_OBJECT
public:
    struct RenameState {
        bool renaming = false;
        QString draft;
        bool invalid = false;
        bool operator==(const RenameState&) const = default;
    };

    CrewSeatDesk(const ivukit::CrewSeatFace& seat, const ivukit::CrewDeskFace& desk, const ivukit::CrewPalette& palette,
                 ivukit::CrewBoardModel& model, std::function<void()> open, RenameState& state,
                 std::function<void()> stateChanged, QWidget* parent = nullptr);

    // Saves the typed name as the seat's name and closes the row, or shows
    // the refusal under the field.
    void save();

private:
    std::string seatId_;
    ivukit::CrewBoardModel& model_;
    RenameState& state_;
    std::function<void()> stateChanged_;
    QLineEdit* field_ = nullptr;
};

}  // namespace ivukitui
