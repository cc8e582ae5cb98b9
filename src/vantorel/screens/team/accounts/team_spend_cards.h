#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/spend_glance.h"
#include "vantorel/screens/team/faces/team_provider_faces.h"
#include "vantorel/screens/team/kit/team_panel.h"

namespace vantorel {

class AccountsSpendModel;
class TeamReadingRow;

// A usage meter 4 points high: the track in the border colour and, from
// the leading edge, the used share in the tone's meter colour.
class TeamUsageMeter : public QWidget {
    Q_OBJECT
public:
    TeamUsageMeter(double usedFraction, TeamReadingTone tone, QWidget* parent = nullptr);
    double fraction() const { return fraction_; }
    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    TeamReadingTone tone_;
};

// One account of the usage tool's reading: its name, login method and
// account, why it could not be read (outlined in the attention colour) or
// that it reported no window, a row with a meter per window, and the tool's
// pace notes. "team-provider-card".
class TeamProviderCard : public TeamPanel {
    Q_OBJECT
public:
    explicit TeamProviderCard(const TeamProviderFace& face, QWidget* parent = nullptr);
};

// What the tray's spend chip shows in each case where it cannot know, each
// chip's text in the unverified colour whatever its tone, with its help
// below. "team-accounts-spend-absences".
class TeamAbsenceLegend : public TeamPanel {
    Q_OBJECT
public:
    TeamAbsenceLegend(const std::string& title, const std::vector<qevkit::SpendGlanceChip>& chips,
                      QWidget* parent = nullptr);
};

// The spend model's reading in the record header while the Accounts & Spend
// lens shows: rebuilt whenever the model changes and at each tick of the
// model's timeline. "team-accounts-spend-state".
class TeamSpendReading : public QWidget {
    Q_OBJECT
public:
    TeamSpendReading(AccountsSpendModel& model, std::shared_ptr<const qevkit::Clock> clock, QWidget* parent = nullptr);
    TeamReadingRow* row() const { return row_; }
    void refresh();

private:
    AccountsSpendModel& model_;
    std::shared_ptr<const qevkit::Clock> clock_;
    TeamReadingRow* row_;
};

}  // namespace vantorel
