#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "vantorel/screens/team/destination/team_destination_face.h"
#include "vantorel/screens/team/devices/team_devices_actions.h"
#include "vantorel/screens/team/kit/team_primary_action.h"
#include "vantorel/screens/team/org/team_org_actions.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_actions.h"

class QVBoxLayout;

namespace vantorel {

class AccountsSpendModel;
class TeamBoardService;
class TeamLedgerHead;
class TeamReceiptLine;
class TeamRecordHeader;
class TeamState;

// What the Team route works on: the published board and its operations,
// the spend model, the lenses' operations and what it asks of the
// application.
struct TeamDestinationParts {
    TeamState& team;
    TeamBoardService& service;
    AccountsSpendModel& spend;
    // Asks the application to open the settings window (enrolment lives there).
    std::function<void()> openSettings;
    TeamThisComputerActions thisComputer;
    TeamDevicesActions devices;
    TeamOrgActions org;
    // The crew lens, made each time it comes into the lens area; none: the
    // lens says it has nothing to show.
    std::function<QWidget*()> makeCrewPane;
    std::shared_ptr<const qevkit::Clock> clock;  // the system's when unset
    std::optional<std::string> usageToolPage;
    std::function<void(const std::string&)> openPage;
};

// The main window's Team route: the record header with the lens tabs and
// one reading, then the chosen lens. It keeps no state of its own: the lens
// is the board's, which the tabs write. Coming on screen it loads what the
// board still misses; going off screen it stops the live presence stream.
// Cloud lenses carry the cloud's reading, the state line and the receipt of
// the last team action. "team-root".
class TeamDestinationView : public QWidget {
    Q_OBJECT
public:
    explicit TeamDestinationView(TeamDestinationParts parts, QWidget* parent = nullptr);

    TeamRecordHeader* header() const { return header_; }
    TeamLensContent content() const { return content_; }
    // The pane in the lens area.
    QWidget* lens() const { return lens_; }
    // Null outside the cloud lenses.
    TeamLedgerHead* stateHead() const { return stateHead_; }
    TeamReceiptLine* receipt() const { return receipt_; }

    void perform(TeamPrimaryAction action);
    void performReading(TeamReadingAction action);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void boardChanged();
    void placeLens();
    void placeReading();
    void placeReceipt();
    QWidget* makePane(TeamLensContent content);
    void feedPane();

    TeamDestinationParts parts_;
    TeamRecordHeader* header_ = nullptr;
    QVBoxLayout* area_ = nullptr;
    QWidget* lensBox_ = nullptr;
    QVBoxLayout* lensColumn_ = nullptr;
    QWidget* lens_ = nullptr;
    TeamLedgerHead* stateHead_ = nullptr;
    TeamReceiptLine* receipt_ = nullptr;
    std::optional<std::string> receiptText_;
    TeamLensContent content_ = TeamLensContent::unenrolled;
    bool placed_ = false;
    std::optional<qevkit::TeamPane> readingFor_;
};

}  // namespace vantorel
