#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "vantorel/screens/team/kit/team_panel.h"
#include "vantorel/screens/team/kit/team_primary_action.h"
#include "vantorel/screens/team/kit/team_reading.h"

class QHBoxLayout;
class QSpacerItem;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

class TeamPrimaryButton;

// The ledger furniture every team lens shares. None of them keeps state or
// reads the application: what they show comes in through their values and
// what the user does leaves through the closures they are given.

// One reading: a tone bar, the overline in the tone's colour over the
// sentence, the action's button when the reading has one and the row was
// given `perform`, and the as-of time when there is one. "team-reading".
class TeamReadingRow : public TeamPanel {
    Q_OBJECT
public:
    using Perform = std::function<void(TeamReadingAction)>;
    explicit TeamReadingRow(TeamReading reading, Perform perform = {}, QWidget* parent = nullptr);

    void setReading(TeamReading reading);
    const TeamReading& reading() const { return reading_; }
    // Null without a button.
    qevkitui::VantorButton* actionButton() const { return action_; }

private:
    void rebuild();
    TeamReading reading_;
    Perform perform_;
    QWidget* content_ = nullptr;
    qevkitui::VantorButton* action_ = nullptr;
};

// The head of a lens: its small label, the board's state line when there is
// one ("team-state-line", two lines at most), and the lens's primary button.
class TeamLedgerHead : public QWidget {
    Q_OBJECT
public:
    TeamLedgerHead(std::string label, std::optional<std::string> line, TeamPrimaryAction primary, bool busy,
                   std::function<void(TeamPrimaryAction)> perform, QWidget* parent = nullptr);

    void setLine(const std::optional<std::string>& line);
    void setPrimary(TeamPrimaryAction primary, bool busy);
    TeamPrimaryButton* primaryButton() const { return button_; }
    // Null while the head has no line.
    qevkitui::KitText* lineText() const { return line_; }

private:
    QHBoxLayout* row_;
    QSpacerItem* fill_;
    qevkitui::KitText* line_ = nullptr;
    TeamPrimaryButton* button_;
};

// The receipt of the last completed team action under a ledger head, with a
// button that dismisses it. "team-receipt".
class TeamReceiptLine : public QWidget {
    Q_OBJECT
public:
    TeamReceiptLine(const std::string& text, std::function<void()> dismiss, QWidget* parent = nullptr);
    qevkitui::KitText* text() const { return text_; }
    qevkitui::VantorButton* dismissButton() const { return dismiss_; }

private:
    qevkitui::KitText* text_;
    qevkitui::VantorButton* dismiss_;
};

}  // namespace vantorel
