#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/seatboard/seat_board.h"

class QPushButton;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class SeatVerdictRow;

// The hook through which a hosting screen lets a finding be written into an
// agent lane: lane, subject and body. The review console fills its lane
// composer with them; nothing is sent until the user sends it there.
using FindingSendToLane =
    std::function<void(const std::string& lane, const std::string& subject, const std::optional<std::string>& body)>;

// What the screen hosting the cards lends them.
struct SeatCardEnvironment {
    // None where no screen offers sending to a lane.
    FindingSendToLane sendToLane;
    // The finding's action row (copy for your agent, copy file and line,
    // send to the lane, open in an editor), given the finding, its review
    // and the send-to-lane hook; none leaves the row out.
    std::function<QWidget*(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                           const FindingSendToLane& sendToLane)>
        actionRow;
    // Who in the crew owns the finding's place; none leaves the line out.
    std::function<QWidget*(const qevkit::SeatFinding& finding)> ownerLine;
};

// Opens a finding's file; `answered` gets none, or the sentence saying why
// it did not open, which the card shows under the place. It may be called
// later; the card minds its own lifetime.
using SeatOpenFile = std::function<void(std::function<void(std::optional<std::string> failure)> answered)>;

// One finding of one seat: the seat and its role, severity and title, the
// place with an open button, what would disprove it, the evidence on
// request, the action row and the operator's verdict. The seat's colour runs
// down the left edge. Object names: "findings-seat-card-<seat>", with
// "seat-card-header", "seat-card-title", "seat-card-file", "seat-card-open",
// "seat-card-open-failed" (why the file did not open),
// "seat-card-detail", "seat-card-disproof", "seat-card-evidence-toggle",
// "seat-card-evidence", "seat-card-context" and the verdict row.
class SeatFindingCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        qevkit::SeatFinding finding;
        // The record, when the hosting screen has it; without it there is
        // no action row.
        std::shared_ptr<const qevkit::QevReview> review;
        std::optional<std::string> context;
        SeatOpenFile onOpenFile;
        qevkit::SeatVerdictControl verdict;
    };
    SeatFindingCard(Inputs inputs, const SeatCardEnvironment& environment, QWidget* parent = nullptr);

    bool showsEvidence() const { return showEvidence_; }
    // Presses the place's open button, as the user would.
    void openFile();
    void setShowEvidence(bool show);
    SeatVerdictRow* verdictRow() const { return verdictRow_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Inputs inputs_;
    bool showEvidence_ = false;
    qevkitui::KitText* detail_ = nullptr;
    qevkitui::KitText* disproof_ = nullptr;
    qevkitui::KitText* openFailed_ = nullptr;
    QWidget* evidence_ = nullptr;
    QPushButton* evidenceToggle_ = nullptr;
    SeatVerdictRow* verdictRow_ = nullptr;
};

}  // namespace vantorel
