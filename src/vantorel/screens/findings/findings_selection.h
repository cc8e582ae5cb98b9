#pragma once
#include <optional>
#include <string>

#include "vantorel/state/navigation/panes.h"

namespace vantorel {

// The findings destination's pane and the research lens, kept consistent:
// only the evidence pane shows research lenses, so a lens other than the
// evidence lens shows the evidence pane, and picking review or radar puts
// the lens back on evidence.
struct FindingsSelection {
    FindingsPane pane = FindingsPane::review;
    ResearchLens lens = ResearchLens::evidence;
    bool operator==(const FindingsSelection&) const = default;

    // The destination came on screen, with a project root in focus or not.
    FindingsSelection appeared(bool focusedOnProject) const;
    // A project root came into focus while shown (a change to none changes nothing).
    FindingsSelection focused(bool hasRoot) const;
    // The lens changed while shown.
    FindingsSelection lensChanged(ResearchLens newLens) const;
    // The user picked a pane in the picker.
    FindingsSelection picked(FindingsPane picked) const;
};

// The panes the picker offers: review, then radar.
inline constexpr FindingsPane kPickedPanes[] = {FindingsPane::review, FindingsPane::radar};

// Localised title and subtitle of a pane.
std::string paneTitle(FindingsPane pane);
std::string paneSubtitle(FindingsPane pane);

}  // namespace vantorel
