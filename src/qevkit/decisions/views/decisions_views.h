#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/decisions/registry/decision_registry.h"

namespace qevkit {

// The reading of the whole record, above the drift board.
struct DecisionsReading {
    enum class Tone { drifted, notChecked, holding, nothingOpen };
    Tone tone = Tone::nothingOpen;
    std::string overline;
    std::string sentence;
    std::optional<TimePoint> sweptAt;
    bool operator==(const DecisionsReading&) const = default;

    static DecisionsReading resolve(const std::vector<DriftRow>& rows, std::optional<TimePoint> sweptAt);
    // "not checked yet", or "as of <weekday day month · HH:mm> <zone>".
    std::string asOf(std::string_view timeZone) const;
};

// What an empty board shows, and what its buttons say.
struct DecisionsFirstRun {
    enum class Kind {
        scanning,
        noReposFound,
        noCandidatesInHistory,
        seededNothingChecked,
        nothingDrifted,
        driftPresent,
        unreadable
    };
    static constexpr std::string_view kAddARepo = "Add a repo\u2026";
    Kind kind = Kind::scanning;
    std::string title;
    std::string bodyText;
    std::string primaryTitle;
    std::optional<std::string> secondaryTitle;
    bool operator==(const DecisionsFirstRun&) const = default;

    static DecisionsFirstRun resolve(const std::vector<DriftRow>& rows, int repoCount, bool hasScanned, bool unreadable,
                                     std::optional<TimePoint> checkedAt);
    // The case name, which ends the panel's object name.
    static std::string_view name(Kind kind);
};

// The texts of one ledger card.
struct DecisionCardFace {
    enum class Action { none, reopen, closeWithReason, attach };
    std::string provenance;               // repo · docRef · origin
    std::vector<std::string> checkLines;  // or the one no-check sentence
    std::optional<std::string> evidence;  // none without checks
    std::optional<std::string> closedLine;
    std::string stateLabel;
    Action action = Action::none;
    bool hasChecks = false;

    static DecisionCardFace of(const DriftRow& row);
};

// The entries of a card's context menu, in order; an empty key is the divider.
enum class DecisionMenuEntry {
    attach,
    supersede,
    deferral,
    reopen,
    dismiss,
    divider,
    copyDecision,
    copyCommit,
    revealRepo
};
std::vector<DecisionMenuEntry> decisionMenuEntries(const DriftRow& row);
std::string decisionMenuTitle(DecisionMenuEntry entry, const DriftRow& row);

namespace DriftMarkdown {
// The decision as Markdown for "Copy decision".
std::string render(const DriftRow& row);
}  // namespace DriftMarkdown

namespace DecisionHead {
// "<title>, <count>[, collapsed]".
std::string accessibilityLabel(DriftGroup group, int count, bool collapsed);
// The group's note, with " Collapsed." when folded.
std::string noteText(DriftGroup group, bool collapsed);
}  // namespace DecisionHead

// The attach sheet's preview sentence and whether it may save.
namespace AttachCheckCopy {
std::string previewLine(const DriftEvaluation& preview);
bool canSave(std::string_view subject, const std::optional<DriftEvaluation>& preview);
}  // namespace AttachCheckCopy

// What the record sheet shows while the user types.
struct RecordFormErrors {
    std::optional<std::string> titleMessage;
    std::optional<std::string> existingRecordId;
    std::optional<std::string> docRefMessage;
    bool blocked = false;  // any problem at all: Record stays disabled

    static RecordFormErrors of(const RecordDecisionForm& form, const DecisionRegistry& registry,
                               std::string_view timeZone, std::string_view home = {});
};

// The folder's own name ("app" for /work/app/), the whole text when none.
std::string decisionRepoName(std::string_view repoRoot);

}  // namespace qevkit
