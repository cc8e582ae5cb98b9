#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "vantorel/screens/team/accounts/team_spend_lens_face.h"

class QVBoxLayout;

namespace vantorel {

class AccountsSpendModel;
class TeamLedgerHead;

// The Accounts & Spend lens: the state line with Refresh, one card per
// provider of the usage tool's reading, the legend of what the tray's chip
// says when it cannot know, and the custody line. It keeps no state of its
// own: it follows the spend model, asks it to read again when it comes on
// screen with a reading missing or five minutes old, and runs the model's
// one-minute timeline (which only rewords ages and countdowns) while it is
// on screen. "team-accounts-spend".
class TeamAccountsSpendPane : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        AccountsSpendModel& model;
        std::function<void(TeamPrimaryAction)> perform;
        std::shared_ptr<const qevkit::Clock> clock;  // the system's when unset
        // The usage tool's project page; none: no link is offered.
        std::optional<std::string> toolPage;
        // Opens the page in the browser.
        std::function<void(const std::string&)> openPage;
    };
    explicit TeamAccountsSpendPane(Parts parts, QWidget* parent = nullptr);
    ~TeamAccountsSpendPane() override;

    const TeamSpendLensFace& face() const { return face_; }
    TeamLedgerHead* head() const { return head_; }
    // Rebuilds the face at the clock's time; redraws only what changed.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildBody();

    Parts parts_;
    TeamSpendLensFace face_;
    bool offersInstall_ = false;
    // Whether this pane started the model's timeline and has yet to stop it.
    bool runsTimeline_ = false;
    TeamLedgerHead* head_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace vantorel
