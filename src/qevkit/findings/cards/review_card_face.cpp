/*
 * Computes everything a review card shows, and the rules behind it, from one record. The severity
 * badge drives the head colour, symbol and border, all beacon when unmeasured. A non-empty project
 * root unlocks the run and reveal-folder menu entries. Unread status adds a badge and an
 * acknowledge entry in both the menu and the action row. Badges are added in the order seed,
 * unread, stale.
 */
#include "qevkit/findings/cards/review_card_face.h"

#include <algorithm>
#include <map>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seatviews/finding_badges.h"
#include "qevkit/review/seatviews/severity_colors.h"

namespace qevkit {

namespace {}  // namespace

namespace ReviewCardRules {

bool startsExpanded(const QevReview& review) {
    // An exact string match: "high" or "HIGH " does not expand the card.
    if (review.maxSeverity() == "HIGH") return true;
    if (!review.panelComplete) return true;
    // A review with no target expands only on the two conditions above.
    return review.target && (review.target->filesTruncated || review.target->diffTruncated);
}

std::string severityIcon(std::string_view word) { return std::string(SeatSeverityTag::glyph(word)); }

ColorToken sevColor(std::string_view word) {
    if (word == "HIGH") return Theme::alert;
    if (word == "MED") return Theme::beacon;
    if (word == "LOW") return Theme::signal;
    // Any word but these three, including CRITICAL, MEDIUM and lower-case forms, gets the
    // secondary label colour.
    return SystemColor::secondaryLabel;
}

std::optional<std::string> primaryDomain(const QevReview& review) {
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (const auto& member : review.members)
        for (const auto& finding : member.findings) {
            if (!finding.domain) continue;
            // The order list records each domain on its first sighting, and the strict comparison
            // below keeps the earlier one on a tie. With domains a, b, b, a, both count 2 and a
            // wins. With no domains at all the result is none.
            if (counts[*finding.domain]++ == 0) order.push_back(*finding.domain);
        }
    std::optional<std::string> best;
    int bestCount = 0;
    for (const auto& domain : order)
        if (counts[domain] > bestCount) best = domain, bestCount = counts[domain];
    return best;
}

std::string projectRoot(const QevReview& review, const std::string& home) {
    const LexicalPath::Form form{.home = home};
    // A non-empty repoRoot wins even when the record's path points elsewhere.
    if (!review.repoRoot.empty()) return LexicalPath::standardize(review.repoRoot, form);
    // <root>/.qev/findings/<record>.json: three components up is the project.
    std::string path = LexicalPath::standardize(review.path, form);
    // Each pass drops the last component, so /p/.qev/findings/r.json becomes /p/.qev/findings,
    // then /p/.qev, then /p. A leading slash reached on the third pass gives "/", from
    // /.qev/findings/r.json. Reached earlier, or with no slash at all, it gives an empty root,
    // which hides the run and reveal-folder entries.
    for (int i = 0; i < 3; ++i) {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) return {};
        path = slash == 0 ? (i == 2 ? "/" : std::string()) : path.substr(0, slash);
        if (path.empty()) return {};
    }
    return path;
}

bool isStale(const QevReview& review, TimePoint now) { return FindingBadges::isStale(review.createdAt, now); }

std::string attributionNote(const std::string& claim) {
    std::string sentence = claim;
    // Only an ASCII first byte is upper-cased; a multibyte first letter stays as written.
    if (!sentence.empty() && static_cast<unsigned char>(sentence[0]) < 0x80)
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return "\u26A0 " + L10n::shared().t("vl.ledger.claimCountedHere", {{"claim", sentence}});
}

}  // namespace ReviewCardRules

ReviewCardFace ReviewCardFace::make(const QevReview& review, TimePoint now, const std::optional<std::string>& claim,
                                    const std::string& home) {
    using namespace ReviewCardRules;
    const L10n& l = L10n::shared();
    ReviewCardFace face;
    face.severity = QevReviewCardCopy::severityBadge(review);
    // Unmeasured severity falls back to beacon colour and the unmeasured glyph, since there is no
    // severity word to look up.
    face.headColor = face.severity.measured ? sevColor(face.severity.text) : Theme::beacon;
    face.severitySymbol =
        face.severity.measured ? severityIcon(face.severity.text) : std::string(QevReviewCardCopy::unmeasuredGlyph);
    face.borderColor = face.severity.measured ? SeverityBorder::color(face.severity.text) : Theme::beacon;
    face.title = review.displayTitle();
    face.projectName = review.projectName;
    face.projectRoot = ReviewCardRules::projectRoot(review, home);
    face.origin = "\u00B7 " + review.scope + " \u00B7 " + review.triggerEvent;
    face.stale = isStale(review, now);
    const FindingBadges::Age age = FindingBadges::age(review.createdAt, face.stale, now);
    face.age = age.text;
    face.ageLabel = age.accessibilityLabel;
    // A record with no lifecycle stage shows as created.
    const FindingLifecycle stage = review.lifecycle.value_or(FindingLifecycle::created);
    face.lifecycle = FindingBadges::lifecycle(stage).text;
    face.lifecycleLabel = FindingBadges::lifecycleLabel(stage);
    face.domain = primaryDomain(review);
    face.unread = review.status == "unread";
    if (review.isSeed()) {
        face.badges.push_back({l.t("vl.qev.badge.seed"), Theme::beacon});
        face.seedNote = l.t("vl.qev.boardProofSeedNotA");
    }
    if (face.unread) face.badges.push_back({l.t("vl.qev.badge.unread"), Theme::beacon});
    if (face.stale) face.badges.push_back({l.t("vl.qev.badge.stale"), Theme::alert});
    if (!review.panelComplete) face.panelNote = l.t("vl.qev.panelIncompleteAbsenceOfFindings");
    if (claim) face.attributionNote = ReviewCardRules::attributionNote(*claim);
    face.partialNote = review.partialTargetLine();
    face.spokenLabel = QevReviewCardCopy::spokenLabel(review);
    face.filterTooltip = l.t("vl.qev.filterFindingsTo2", {{"projectName", review.projectName}});

    const L10nArgs named{{"projectName", review.projectName}};
    face.menu.push_back({ReviewCardAction::filterProject, l.t("vl.qev.filterTo", named)});
    // Filter and reveal-record are always offered; the run entries and reveal-folder need a
    // project root to act on.
    if (!face.projectRoot.empty()) {
        face.menu.push_back({ReviewCardAction::runLastWork, l.t("vl.qev.runLastWork2", named)});
        face.menu.push_back({ReviewCardAction::runLastCommit, l.t("vl.qev.runLastCommit2", named)});
        face.menu.push_back({ReviewCardAction::revealProjectFolder, l.t("vl.qev.revealProjectFolder")});
    }
    face.menu.push_back({ReviewCardAction::revealRecord, l.t("vl.qev.revealJson")});
    // Acknowledge appears only for unread reviews, in both the menu and the action row. The row
    // then reads acknowledge, copy all, open.
    if (face.unread) {
        face.menu.push_back({ReviewCardAction::acknowledge, l.t("vl.qev.ack")});
        face.actionRow.push_back({ReviewCardAction::acknowledge, l.t("vl.qev.ack")});
    }
    face.actionRow.push_back({ReviewCardAction::copyAllFindings, l.t("qev.copy.allFindings")});
    face.actionRow.push_back({ReviewCardAction::revealRecord, l.t("vl.qev.open")});
    return face;
}

std::string ReviewCardFace::headLabel(bool expanded) const {
    return L10n::shared().t(expanded ? "vl.findingsReview.collapseReview" : "vl.findingsReview.expandReview",
                            {{"title", title}});
}

std::string ReviewCardFace::headHint(bool expanded) const {
    return L10n::shared().t(expanded ? "vl.qev.collapseThisReviewCard" : "vl.qev.expandToSeePanelMembers");
}

}  // namespace qevkit
