#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/codexbar_usage.h"
#include "qevkit/usage/spend/spend_glance.h"
#include "qevkit/usage/spend/spend_snapshot.h"
#include "vantorel/screens/team/kit/team_primary_action.h"
#include "vantorel/screens/team/kit/team_reading.h"

namespace vantorel {

// One account of the usage tool's reading as the Accounts & Spend lens
// shows it. Nothing that was not measured is shown as clear: a provider the
// tool could not read says why, one without windows says so.
struct TeamProviderFace {
    struct Window {
        std::string label;
        std::string words;                                 // used share and reset
        double usedFraction = 0;                           // 0 to 1: the meter's fill
        TeamReadingTone tone = TeamReadingTone::observed;  // observed, attention or blocked
        bool operator==(const Window&) const = default;
    };
    std::string name;
    std::optional<std::string> loginMethod;
    std::optional<std::string> account;
    std::optional<std::string> unreadable;  // exactly when the tool reported an error for it
    std::optional<std::string> emptyNote;   // no error and no window at all
    std::vector<Window> windows;            // in the tool's order
    std::vector<std::string> paces;
    bool operator==(const TeamProviderFace&) const = default;
};

// Everything the Accounts & Spend lens draws; the lens fills it.
struct TeamSpendLensFace {
    TeamReading reading;
    std::string stateLineLabel;
    std::string stateLine;
    TeamPrimaryAction primary = TeamPrimaryAction::refreshSpend;
    std::vector<TeamProviderFace> providers;
    std::string absencesTitle;
    std::vector<qevkit::SpendGlanceChip> absences;
    std::string custody;
    bool operator==(const TeamSpendLensFace&) const = default;
};

namespace AccountsSpendProviderCard {

// The provider's name for a person ("claude" reads "Claude"); an id the
// table does not know is shown as the tool spells it.
std::string displayName(const std::string& providerId);
// "42 % used", "42 % used · resets in 3 h 5 m" or "42 % used · reset due".
std::string windowWords(const qevkit::CodexBarWindow& window, qevkit::TimePoint now);

}  // namespace AccountsSpendProviderCard

// The spend builders of the team record's face. Every text the tool gave
// passes the secret redaction before it reaches a face.
namespace TeamRecordFace {

std::vector<TeamProviderFace> providerFaces(const std::optional<qevkit::SpendSnapshot>& snapshot,
                                            qevkit::TimePoint now);
TeamReading spendReading(const std::optional<qevkit::SpendSnapshot>& snapshot,
                         std::optional<qevkit::TimePoint> fetchedAt, bool loading, qevkit::TimePoint now);
std::string spendStateLine(const std::optional<qevkit::SpendSnapshot>& snapshot, bool loading, qevkit::TimePoint now);
// The legend: what the tray's spend chip shows in each case where it cannot
// know, built by the chip's own builder.
std::vector<qevkit::SpendGlanceChip> absences(qevkit::TimePoint now);

}  // namespace TeamRecordFace

}  // namespace vantorel
