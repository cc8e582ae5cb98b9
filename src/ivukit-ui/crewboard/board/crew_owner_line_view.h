#pragma once
#include <QWidget>

#include "ivukit/crewboard/kit/crew_board_host.h"
#include "ivukit/crewboard/ownerlines/crew_owner_line.h"

namespace ivukitui {

// The owner line of one finding card: the owner sentence and how the
// finding got there; a refused assignment reads muted under an info mark.
class CrewOwnerLineView : public QWidget {
    Q_OBJECT
public:
    CrewOwnerLineView(const ivukit::CrewOwnerLineFace& face, ivukit::CrewBoardHost host, QWidget* parent = nullptr);
    const ivukit::CrewOwnerLineFace& face() const { return face_; }

private:
    ivukit::CrewOwnerLineFace face_;
};

}  // namespace ivukitui
