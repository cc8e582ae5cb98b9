#pragma once
#include <functional>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "ivukit/crewboard/model/crew_board_model.h"
#include "qevkit/findings/copy/copy_pasteboard.h"

namespace ivukitui {

// Shown instead of the crew when the crew file cannot be read: why, where
// the file is, and three ways out: show it in the file manager, copy its
// full path, or set it aside after a confirmation.
class CrewUnreadableCard : public CrewPlate {
    Q_OBJECT
public:
    CrewUnreadableCard(const ivukit::CrewUnreadableFace& card, const ivukit::CrewPalette& palette,
                       ivukit::CrewBoardModel& model, bool copied, qevkit::CopyPasteboard& pasteboard,
                       std::function<void()> reveal, std::function<void()> onCopied, const qevkit::Clock& clock,
                       QWidget* parent = nullptr);
};

}  // namespace ivukitui
