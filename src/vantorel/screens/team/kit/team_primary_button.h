#pragma once
#include <functional>

#include "qevkit-ui/kit/vantor_button.h"
#include "vantorel/screens/team/kit/team_primary_action.h"

namespace qevkitui {
class VantorLabel;
}

namespace vantorel {

// The primary button at the end of a lens's ledger head: "Refresh" or
// "Enroll…", "Reading…" and disabled while its action runs. Pressing it
// hands the action to `perform`; the owner starts whatever follows.
class TeamPrimaryButton : public qevkitui::VantorButton {
    Q_OBJECT
public:
    using Perform = std::function<void(TeamPrimaryAction)>;
    TeamPrimaryButton(TeamPrimaryAction action, bool busy, Perform perform, QWidget* parent = nullptr);

    // The owner passes a new action or busy state; the button redraws.
    void setState(TeamPrimaryAction action, bool busy);
    TeamPrimaryAction action() const { return action_; }
    bool busy() const { return busy_; }
    const TeamPrimaryButtonFace& face() const { return face_; }

private:
    void apply();
    TeamPrimaryAction action_;
    bool busy_;
    Perform perform_;
    TeamPrimaryButtonFace face_;
};

}  // namespace vantorel
