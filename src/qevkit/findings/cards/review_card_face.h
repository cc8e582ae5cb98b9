#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/records/finding_lifecycle.h"
#include "qevkit/review/seats/qev_review_card_copy.h"

namespace qevkit {

struct QevReview;

// What the user can do from a review card. Each is either offered or left
// out, never shown disabled.
enum class ReviewCardAction {
    filterProject,
    runLastWork,
    runLastCommit,
    revealProjectFolder,
    revealRecord,
    acknowledge,
    copyAllFindings,
};

// The rules a review card is drawn by, each a pure function of the record.
namespace ReviewCardRules {

// A HIGH headline (exactly that word), an incomplete panel or a cut target
// opens the card at once.
bool startsExpanded(const QevReview& review);
// By the upper-cased word: octagon, triangle, info circle or a dotted circle.
std::string severityIcon(std::string_view word);
// By the exact word: HIGH alert, MED beacon, LOW signal; any other word,
// CRITICAL and MEDIUM included, the secondary text colour.
ColorToken sevColor(std::string_view word);
// The most frequent domain over every member's findings; the first met wins a tie.
std::optional<std::string> primaryDomain(const QevReview& review);
// repoRoot, else the record's path less record, findings and .qev folders;
// standardised either way ("~" expanded against `home`).
std::string projectRoot(const QevReview& review, const std::string& home);
// Past three days a record reads as stale (exactly three days is not).
bool isStale(const QevReview& review, TimePoint now);
// "⚠ A review in … claims to be …'s; it is counted here, where it was read."
std::string attributionNote(const std::string& claim);

}  // namespace ReviewCardRules

// Everything a review card shows, computed afresh from the record, the
// clock and the attribution claim each time the card is drawn.
struct ReviewCardFace {
    struct Badge {
        std::string text;
        ColorToken color;
        bool operator==(const Badge&) const = default;
    };
    struct MenuItem {
        ReviewCardAction action;
        std::string title;
        bool operator==(const MenuItem&) const = default;
    };

    QevReviewCardCopy::SeverityFace severity;
    ColorToken headColor;
    std::string severitySymbol;
    ColorToken borderColor;  // beacon for an unmeasured face
    std::string title;
    std::string projectName;
    std::string projectRoot;
    std::string origin;  // "· last-work · stop"
    std::string age;     // "3d"
    bool stale = false;
    std::string ageLabel;  // "Stale: 4d old" or "2h old"
    std::string lifecycle;
    std::string lifecycleLabel;
    std::optional<std::string> domain;
    std::vector<Badge> badges;  // seed, unread, stale: each only when it applies
    std::optional<std::string> seedNote;
    std::optional<std::string> panelNote;
    std::optional<std::string> attributionNote;
    std::optional<std::string> partialNote;
    bool unread = false;  // status exactly "unread"
    std::string spokenLabel;
    std::vector<MenuItem> menu;       // the head's context menu, in order
    std::vector<MenuItem> actionRow;  // acknowledge, copy all, open
    std::string filterTooltip;

    bool operator==(const ReviewCardFace&) const = default;

    static ReviewCardFace make(const QevReview& review, TimePoint now, const std::optional<std::string>& claim,
                               const std::string& home);
    // The head's accessible name and hint while expanded or collapsed.
    std::string headLabel(bool expanded) const;
    std::string headHint(bool expanded) const;
};

}  // namespace qevkit
