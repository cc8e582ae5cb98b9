#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"
#include "vantorel/screens/menubar/overview_row.h"

namespace vantorel {

// One chip of the fleet health card.
struct HealthChip {
    std::string symbol;
    std::string text;
    std::string help;
    qevkit::ColorToken colour;
    double opacity = 1;
};

// The spend chip as the spend model words it.
struct SpendChipFace {
    enum class Tone { unknown, ok, near, blocked };
    std::string text;
    Tone tone = Tone::unknown;
    std::string help;
};

// What the popup's overview section and fleet health card show, computed
// from the project rows and the published state; nothing is stored.
struct PopoverModel {
    struct Inputs {
        std::vector<OverviewRow> rows;  // worst standing first
        bool discoveryRan = false;
        // Whether the review still has a finding without an operator verdict.
        std::function<bool(const std::string& reviewID)> hasUnjudgedFinding;
        bool bylawInstallOK = false;
        std::int64_t bylawReachOk = 0;
        std::optional<std::int64_t> bylawReachNeed;
        std::int64_t vaultTeamCount = 0;
        std::optional<std::int32_t> vaultUnreadable;
        qevkit::TeamEnrolmentReading enrolment;
        std::optional<SpendChipFace> spend;  // none: not read
    };

    struct Row {
        OverviewRow row;
        std::string word;  // with the not-judged suffix
        qevkit::ColorToken tone;
        bool dashed = false;          // not watched
        bool separatorBelow = false;  // every row but the last shown
        std::string help;
        std::string accessibleLabel;
    };

    enum class List { notReadYet, rows, sentence };
    static constexpr std::size_t kRowsShown = 5;

    List list = List::notReadYet;
    std::vector<Row> shown;
    std::string sentence;  // for `sentence`
    std::int64_t noReviewCount = 0;

    std::optional<OverviewStanding> worst;
    std::string worstText;  // "worst: never opened"
    qevkit::ColorToken worstTone;
    HealthChip bylaw;
    HealthChip worstChip;
    HealthChip enrolment;
    HealthChip spend;
    std::string healthLabel;

    static PopoverModel make(const Inputs& inputs);
    // None before the first discovery pass ends; the first standing that is
    // not "no review set up"; that when it is all there is; never opened
    // when nothing was found.
    static std::optional<OverviewStanding> worstStanding(const std::vector<OverviewRow>& rows, bool discoveryRan);
    // One table of state colours for every standing the popup names.
    static qevkit::ColorToken toneOf(const std::optional<OverviewStanding>& standing);
};

}  // namespace vantorel
