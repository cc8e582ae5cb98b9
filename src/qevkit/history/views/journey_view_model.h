#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/history/records/journey_records.h"
#include "qevkit/history/records/kestrune_exchange.h"

namespace qevkit::history {

// One archive counter: "—" for a value never measured.
struct JourneyCounter {
    std::string label;
    std::string value;
    std::string accessibilityLabel;  // "<value> <label>"
};
// Days, operator inputs, exchanges, projects and secrets stripped (the
// exchanges' and the inputs' redactions together).
std::vector<JourneyCounter> journeyCounters(const std::optional<KestruneStats>& stats);

// Which of its four states the journey screen shows: only the two lists
// decide between empty and populated, so a failed reload keeps the days.
struct JourneyScreen {
    enum class Kind { error, loading, empty, populated };
    Kind kind = Kind::populated;
    std::string icon;
    std::string title;
    std::string body;
    std::string actionTitle;
    std::string accessibilityId;

    static JourneyScreen choose(const LoadState& state, bool noEntries, bool noInputs, bool unsupported);
};

// The symbol and tone of a provenance.
struct ProvenanceLook {
    std::string icon;
    ColorToken tone;
    static ProvenanceLook of(JourneyProvenance provenance);
};

// One journey day card.
struct DayCardModel {
    std::string projectBadge;  // "all projects" for an empty project
    ColorToken projectColor;   // muted for no project or a global scope
    JourneyProvenance provenance = JourneyProvenance::unknown;
    std::string provenanceLabel;
    std::string provenanceDetail;
    ProvenanceLook look;
    bool warns = false;
    bool hasBody = false;
    bool hasMore = false;  // blocks to show, or a narrative over 320 characters
    std::string chipAccessibilityLabel;
    std::string accessibilityLabel;  // "<day>, <project>, <provenance>"

    static constexpr std::size_t kShortNarrative = 320;
    static DayCardModel of(const KestruneJourneyEntry& entry);
};

// One operator input row.
struct InputRowModel {
    std::string stamp;  // the first 16 characters, "T" as a space
    std::string surface;
    ColorToken surfaceColor;
    bool showsProject = false;
    bool showsSecretBadge = false;
    std::string accessibilityLabel;
    static InputRowModel of(const KestruneInputRecord& input);
};

// The resume card's derived texts.
struct ResumeCardModel {
    std::string windowLine;  // "Last 7 day(s) · generated 2026-03-04 09:15"
    std::string provenanceLabel;
    ColorToken provenanceTone;
    std::optional<std::string> nextPromptName;     // the file name
    std::optional<std::string> nextPromptUpdated;  // "updated 2026-03-04"
    static ResumeCardModel of(const KestruneResume& resume);
};

}  // namespace qevkit::history
