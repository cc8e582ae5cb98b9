#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "vantorel/screens/team/kit/team_confirmation_face.h"

class QCheckBox;

namespace qevkitui {
class VantorButton;
}

namespace vantorel {

// The one confirmation of every guarded team action: a window-modal dialog
// with the action's title, the subject and consequence, for a key share the
// devices to confirm by fingerprint, then the confirming button and Cancel.
// It runs nothing itself: confirming closes it first, then hands the ticked
// devices to `perform` on the next turn of the event loop; Cancel, Escape
// or closing the window run nothing. "team-confirmation".
class TeamConfirmation : public QDialog {
    Q_OBJECT
public:
    using Perform = std::function<void(std::vector<std::string> tickedDeviceIds)>;

    // Opens the dialog over `parent`'s window; it deletes itself when closed.
    // While one is open over the same parent, that one is returned and the
    // new request is dropped: a second press cannot stack a second dialog.
    static TeamConfirmation* ask(QWidget* parent, const TeamConfirmationRequest& request, Perform perform);

    TeamConfirmation(const TeamConfirmationRequest& request, Perform perform, QWidget* parent = nullptr);

    const TeamConfirmationFace& face() const { return face_; }
    // The devices ticked now, in the list's order.
    std::vector<std::string> ticked() const;
    qevkitui::VantorButton* confirmButton() const { return confirm_; }
    qevkitui::VantorButton* cancelButton() const { return cancel_; }

private:
    void confirmPressed();
    TeamConfirmationFace face_;
    Perform perform_;
    std::vector<std::pair<std::string, QCheckBox*>> ticks_;
    qevkitui::VantorButton* confirm_ = nullptr;
    qevkitui::VantorButton* cancel_ = nullptr;
};

}  // namespace vantorel
