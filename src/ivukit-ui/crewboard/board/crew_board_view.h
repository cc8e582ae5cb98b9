#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "ivukit-ui/crewboard/board/crew_seat_desk.h"
#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "ivukit/crewboard/model/crew_board_model.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/l10n.h"

class QVBoxLayout;

namespace ivukitui {

// The words of a crew size's option: its seat count in the active
// language's digits.
namespace CrewSizeOptionWords {
std::string shown(qevkit::crew::CrewSize size, const qevkit::L10n& l10n);
}

// One option of the size picker: a padded text that reads semibold on a
// card when selected.
class CrewSizeOption : public QAbstractButton {
    Q_OBJECT
public:
    CrewSizeOption(qevkit::crew::CrewSize size, bool selected, const ivukit::CrewPalette& palette,
                   QWidget* parent = nullptr);
    qevkit::crew::CrewSize size() const { return size_; }
    bool isSelectedSize() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::crew::CrewSize size_;
    bool selected_;
    ivukit::CrewPalette palette_;
};

// The bar of a read crew: the title, the size picker, the badge and the
// reroll button.
class CrewBar : public QWidget {
    Q_OBJECT
public:
    CrewBar(const ivukit::CrewBoardFace& face, const ivukit::CrewPalette& palette, ivukit::CrewBoardModel& model,
            QWidget* parent = nullptr);
};

// What the board is shown with besides its model: the host's inputs.
struct CrewBoardHosting {
    std::vector<ivukit::CrewBoardProject> projects;
    ivukit::CrewBoardHost host = ivukit::CrewBoardHost::vantorel;
    std::optional<ivukit::CrewBoardPersona> persona;
    ivukit::CrewBoardActions actions;
    qevkit::HonestState::Kind fleetState = qevkit::HonestState::Kind::neverOpened;
    std::string home;  // for the "~" of shown paths
};

// The crew board: the lead row, then the meet hero, the unreadable card, or
// the crew with its bar, notices, departments and the current seat's desk.
// Drawn again from the model's face whenever an observed value changes.
class CrewBoardView : public QWidget {
    Q_OBJECT
public:
    CrewBoardView(ivukit::CrewBoardModel& model, CrewBoardHosting hosting, qevkit::CopyPasteboard& pasteboard,
                  const qevkit::Clock& clock, QWidget* parent = nullptr);
    ~CrewBoardView() override;

    void setProjects(std::vector<ivukit::CrewBoardProject> projects);
    void setFleetState(qevkit::HonestState::Kind state);
    // The seat whose desk is shown, if any.
    std::optional<std::string> currentSeat() const { return current_; }
    // Builds the board now instead of at the next turn of the event loop.
    void rebuildNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requestRebuild();
    void build();
    std::optional<std::string> currentSeatOf(const ivukit::CrewBoardFace& face) const;
    void openFindings();

    ivukit::CrewBoardModel& model_;
    CrewBoardHosting hosting_;
    qevkit::CopyPasteboard& pasteboard_;
    const qevkit::Clock& clock_;
    ivukit::CrewBoardModel::ListenerToken token_ = 0;
    qevkit::L10n::ListenerToken l10nToken_ = 0;
    QVBoxLayout* stack_ = nullptr;
    bool pending_ = false;
    std::optional<std::string> selected_;
    std::optional<std::string> current_;
    bool copied_ = false;
    std::string deskSeat_;
    CrewSeatDesk::RenameState rename_;
};

}  // namespace ivukitui
