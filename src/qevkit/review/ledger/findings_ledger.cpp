/*
 * Builds the findings ledger: a line for each review record, for each watched root with no record,
 * and for each unreadable record file, each with a localised standing sentence. entries() merges
 * reviews and watch roots and sorts them most alarming first. addUnreadable folds unreadable files
 * in afterwards and drops the never-opened lines they cover. reading() sums the list into one
 * state and sentence, and primary() takes its action from the first line, so it depends on that
 * sort.
 */
#include "qevkit/review/ledger/findings_ledger.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <unordered_set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit {

namespace {

// Standardises with the given home and gives empty when nothing is left, which entries() uses to
// drop a watch root.
std::string standardRoot(const std::string& path, const std::string& home) {
    return LexicalPath::standardize(path, {.home = home, .nothingLeft = LexicalPath::NothingLeft::empty});
}

// Returns the text after the last slash; a path with no slash is returned whole, and a path ending
// in '/' gives empty.
std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct SeverityCounts {
    std::int64_t critical = 0, high = 0, med = 0, low = 0;
};

// Counts by uppercased severity: MED and MEDIUM both count as medium, and any other word is
// counted nowhere, so the four counts can sum to less than findingCount.
SeverityCounts severityCounts(const QevReview& review) {
    SeverityCounts counts;
    for (const auto& member : review.members)
        for (const auto& finding : member.findings) {
            const std::string word = UnicodeText::uppercased(finding.severity);
            counts.critical += word == "CRITICAL";
            counts.high += word == "HIGH";
            counts.med += word == "MED" || word == "MEDIUM";
            counts.low += word == "LOW";
        }
    return counts;
}

// Starts with the plural total, then appends critical and high tails only when they are nonzero;
// medium and low are not named here. A judged count of 0 appends the not-judged tail instead of "0
// of N".
std::string findingsSentence(const QevReview& review, std::int64_t judged) {
    const L10n& l10n = L10n::shared();
    const std::int64_t total = FindingsLedger::findingCount(review);
    const SeverityCounts counts = severityCounts(review);
    std::string sentence = l10n.plural("vl.ledger.findingsOnRecord", total);
    if (counts.critical > 0)
        sentence += l10n.t("vl.ledger.criticalCount", {{"count", std::to_string(counts.critical)}});
    if (counts.high > 0) sentence += l10n.t("vl.ledger.highCount", {{"count", std::to_string(counts.high)}});
    if (judged != 0)
        sentence +=
            l10n.t("vl.ledger.judgedTail", {{"judged", std::to_string(judged)}, {"total", std::to_string(total)}});
    else
        sentence += l10n.t("vl.ledger.unjudgedTail", {{"unjudged", l10n.t("qev.honest.notJudged")}});
    return sentence;
}

std::string partialReason(const QevReview& review) {
    if (auto line = review.partialTargetLine()) {
        // A partial target line that begins with the warning sign and a space loses that prefix.
        static constexpr std::string_view kWarning = "\u26A0 ";
        if (line->starts_with(kWarning)) return line->substr(kWarning.size());
        return *line;
    }
    const bool cut = review.target && (review.target->filesTruncated || review.target->diffTruncated);
    // With no partial line, an incomplete panel or a truncated file list or diff gives the
    // incomplete sentence; otherwise the silent one.
    return L10n::shared().t(!review.panelComplete || cut ? "vl.ledger.incompleteSentence" : "vl.ledger.silentSentence");
}

// A partly seen change can still hold findings: the line says how many and
// how severe, so a card with a HIGH inside is never a line without one.
std::string withFindingsHeld(std::string sentence, const QevReview& review) {
    const std::int64_t total = FindingsLedger::findingCount(review);
    // With no findings the sentence is returned unchanged, without a closing period.
    if (total == 0) return sentence;
    const L10n& l10n = L10n::shared();
    const SeverityCounts counts = severityCounts(review);
    sentence += l10n.plural("vl.ledger.partialFindings", total);
    const std::pair<const char*, std::int64_t> parts[] = {{"vl.ledger.criticalCount", counts.critical},
                                                          {"vl.ledger.highCount", counts.high},
                                                          {"vl.ledger.medCount", counts.med},
                                                          {"vl.ledger.lowCount", counts.low}};
    // Severities follow in the fixed order critical, high, med, low, skipping zeros. With 1
    // critical and 2 low, the partial count comes first, then the critical and low tails, then a
    // period.
    for (const auto& [key, count] : parts)
        if (count > 0) sentence += l10n.t(key, {{"count", std::to_string(count)}});
    return sentence + ".";
}

}  // namespace

// The id is built from the standardised root. No reviewID or date is set: addUnreadable and
// reading() pick out such lines by the missing reviewID, and the ordering puts them after dated
// lines of the same rank.
LedgerEntry LedgerEntry::neverOpened(const std::string& root, const std::string& home) {
    LedgerEntry entry;
    entry.root = standardRoot(root, home);
    entry.id = "root:" + entry.root;
    entry.repo = lastComponent(entry.root);
    entry.target = L10n::shared().t("vl.ledger.noRecord");
    entry.standing = HonestState::Kind::neverOpened;
    entry.sentence = L10n::shared().t("vl.ledger.neverOpenedSentence");
    return entry;
}

LedgerEntry LedgerEntry::unreadableRecord(const QevUnreadableRecord& record, const std::string& home) {
    LedgerEntry entry;
    // When readFromRoot finds no root for the path, the empty string is standardised instead.
    entry.root = standardRoot(QevService::readFromRoot(record.path).value_or(""), home);
    entry.id = "unreadable:" + record.path;
    entry.repo = lastComponent(entry.root);
    entry.target = lastComponent(record.path);
    entry.standing = HonestState::Kind::partiallyReviewed;
    // unreadable is set before the sentence, which dereferences it.
    entry.unreadable = FindingsLedger::unreadableReason(record);
    entry.sentence = L10n::shared().t("vl.ledger.unreadable.sentence", {{"reason", *entry.unreadable}});
    entry.date = record.modified;
    entry.path = record.path;
    return entry;
}

// One empty list, built on first use and shared by every empty ledger.
const LedgerLines& sharedLedgerLines() {
    static const LedgerLines none = std::make_shared<const std::vector<LedgerEntry>>();
    return none;
}

LedgerLines shareLedgerLines(std::vector<LedgerEntry> lines) {
    // Empty input returns the shared empty list instead of allocating a new one.
    if (lines.empty()) return sharedLedgerLines();
    return std::make_shared<const std::vector<LedgerEntry>>(std::move(lines));
}

namespace FindingsLedger {

std::string unreadableReason(const QevUnreadableRecord& record) {
    const L10n& l10n = L10n::shared();
    using Reason = QevUnreadableRecord::Reason;
    // Only the unreadable reason carries text, the system error message for record.error. A value
    // outside the enum falls through to the not-JSON text.
    switch (record.reason) {
        case Reason::notAJsonObject: return l10n.t("vl.ledger.unreadable.notJson");
        case Reason::notARegularFile: return l10n.t("vl.ledger.unreadable.notAFile");
        case Reason::tooLarge: return l10n.t("vl.ledger.unreadable.tooLarge");
        case Reason::unreadable:
            return l10n.t("vl.ledger.unreadable.refused", {{"error", std::generic_category().message(record.error)}});
    }
    return l10n.t("vl.ledger.unreadable.notJson");
}

void addUnreadable(std::vector<LedgerEntry>& entries, const std::vector<QevUnreadableRecord>& records,
                   const std::string& home) {
    // Each record adds a line and notes its root. Never-opened lines without a reviewID for those
    // roots are then removed, so a repository whose only record is unreadable is not also shown as
    // never opened. The list is sorted again because lines were appended.
    if (records.empty()) return;
    std::unordered_set<std::string> roots;
    for (const auto& record : records) {
        entries.push_back(LedgerEntry::unreadableRecord(record, home));
        roots.insert(entries.back().root);
    }
    std::erase_if(entries, [&](const LedgerEntry& e) {
        return e.standing == HonestState::Kind::neverOpened && !e.reviewID && roots.contains(e.root);
    });
    sort(entries);
}

// Every finding of every member counts, whatever its severity text.
std::int64_t findingCount(const QevReview& review) {
    std::int64_t count = 0;
    for (const auto& member : review.members) count += static_cast<std::int64_t>(member.findings.size());
    return count;
}

std::string standingSentence(const QevReview& review, std::int64_t judged) {
    const L10n& l10n = L10n::shared();
    // Within neverOpened, only a seed record gets its own text plus any findings; any other record
    // gets the dark sentence.
    switch (HonestState::of(review).kind()) {
        case HonestState::Kind::neverOpened:
            // A seed is a sample record, not a run: the line says what its card says.
            if (review.isSeed()) return withFindingsHeld(l10n.t("vl.qev.boardProofSeedNotA"), review);
            return l10n.t("vl.ledger.darkSentence");
        case HonestState::Kind::completeClean:
            return l10n.t("vl.ledger.cleanLead") + " " + l10n.t("qev.honest.absenceSaysNothing");
        case HonestState::Kind::completeWithFindings: return findingsSentence(review, judged);
        case HonestState::Kind::partiallyReviewed: return withFindingsHeld(partialReason(review), review);
    }
    // Reached only for a kind outside the switch, which gives an empty sentence.
    return {};
}

// No claim gives nullopt and the entry keeps its plain sentence; otherwise the claim is
// capitalised and put into the claim template.
std::optional<std::string> claimSentence(const QevReview& review, QevService::CanonicalRootCache& roots) {
    auto claim = QevService::attributionClaim(review, roots);
    if (!claim) return std::nullopt;
    return L10n::shared().t("vl.ledger.claimCountedHere", {{"claim", UnicodeText::capitalizedFirst(*claim)}});
}

LedgerEntry entry(const QevReview& review, std::int64_t judged, const std::string& home,
                  QevService::CanonicalRootCache* roots) {
    LedgerEntry out;
    out.id = review.id;
    out.root = standardRoot(review.repoRoot, home);
    // The repo name is the root's last folder, or the project name when the root standardises to
    // empty.
    out.repo = out.root.empty() ? review.projectName.str() : lastComponent(out.root);
    // Falls back to the scope when the review has no target label.
    out.target = review.targetLabel().value_or(review.scope);
    out.standing = HonestState::of(review).kind();
    out.sentence = standingSentence(review, judged);
    // With a root cache, a claim sentence is put in front of the standing sentence with a space
    // between; a null cache skips claims entirely.
    if (roots)
        if (auto claim = claimSentence(review, *roots)) out.sentence = *claim + " " + out.sentence;
    out.date = review.createdAt;
    out.reviewID = review.id;
    return out;
}

// Higher alarm rank first, then the newer date, with dated lines before undated ones, then repo by
// canonical comparison, then id. For two lines of equal rank where only one has a date, the dated
// line comes first.
bool before(const LedgerEntry& a, const LedgerEntry& b) {
    const int rankA = alarmRank(a.standing);
    const int rankB = alarmRank(b.standing);
    if (rankA != rankB) return rankA > rankB;
    if (a.date != b.date) {
        if (!a.date) return false;
        if (!b.date) return true;
        return *a.date > *b.date;
    }
    const auto repo = UnicodeText::canonicalCompare(a.repo, b.repo);
    if (repo != 0) return repo < 0;
    return UnicodeText::canonicalLess(a.id, b.id);
}

// stable_sort keeps the input order of lines that tie on every key.
void sort(std::vector<LedgerEntry>& entries) { std::stable_sort(entries.begin(), entries.end(), before); }

std::vector<LedgerEntry> entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                                 const JudgedCount& judged, const std::string& home,
                                 QevService::CanonicalRootCache* roots) {
    std::vector<LedgerEntry> out;
    // Reserves for the largest possible count: one line per review and one per watch root.
    out.reserve(reviews.size() + watchRoots.size());
    std::unordered_set<std::string> reviewedRoots;
    for (const auto& review : reviews) {
        // Without a judged callback, every review counts 0 judged.
        out.push_back(entry(review, judged ? judged(review.id) : 0, home, roots));
        reviewedRoots.insert(out.back().root);
    }
    std::unordered_set<std::string> seen;
    for (const auto& raw : watchRoots) {
        const std::string root = standardRoot(raw, home);
        // A watch root is skipped when it standardises to empty, when a review already covers it,
        // or when it repeats an earlier root after standardising.
        if (root.empty() || reviewedRoots.contains(root) || !seen.insert(root).second) continue;
        out.push_back(LedgerEntry::neverOpened(root, home));
    }
    sort(out);
    return out;
}

// The never-opened and partial overlines are the shared state names uppercased; the complete kinds
// use their own texts as they are.
std::string overline(HonestState::Kind kind) {
    const L10n& l10n = L10n::shared();
    switch (kind) {
        case HonestState::Kind::neverOpened: return UnicodeText::uppercased(l10n.t("qev.state.neverOpened"));
        case HonestState::Kind::partiallyReviewed:
            return UnicodeText::uppercased(l10n.t("qev.state.partiallyReviewed"));
        case HonestState::Kind::completeClean: return l10n.t("vl.findingsReview.overlineClean");
        case HonestState::Kind::completeWithFindings: return l10n.t("vl.findingsReview.overlineWithFindings");
    }
    return {};
}

LedgerReading reading(const std::vector<LedgerEntry>& entries, const std::optional<std::string>& watchListError) {
    const L10n& l10n = L10n::shared();
    LedgerReading out;
    // count_if returns std::ptrdiff_t, which is why the all-never test casts entries.size().
    auto count = [&](auto&& test) { return std::count_if(entries.begin(), entries.end(), test); };
    const auto never = count([](const LedgerEntry& e) { return e.standing == HonestState::Kind::neverOpened; });
    const auto partial = count([](const LedgerEntry& e) { return e.standing == HonestState::Kind::partiallyReviewed; });
    const auto withFindings =
        count([](const LedgerEntry& e) { return e.standing == HonestState::Kind::completeWithFindings; });
    // Cases are tested in order, so one never-opened or partial line makes the whole ledger
    // partial. For example, 1 never-opened line with no record and 2 lines with findings give
    // partiallyReviewed and the one-unrecorded sentence.
    if (entries.empty()) {
        out.state = HonestState::Kind::neverOpened;
        // With no entries, a watch-list error replaces the no-repository sentence.
        out.sentence = watchListError ? *watchListError : l10n.t("vl.ledger.reading.noRepo");
    } else if (never == static_cast<std::ptrdiff_t>(entries.size())) {
        out.state = HonestState::Kind::neverOpened;
        out.sentence = l10n.t("vl.ledger.reading.nothingLooked");
    } else if (never + partial > 0) {
        out.state = HonestState::Kind::partiallyReviewed;
        const auto unrecorded =
            count([](const LedgerEntry& e) { return e.standing == HonestState::Kind::neverOpened && !e.reviewID; });
        out.sentence = l10n.t(unrecorded == 0   ? "vl.ledger.reading.partlySeen"
                              : unrecorded == 1 ? "vl.ledger.reading.oneUnrecorded"
                                                : "vl.ledger.reading.severalUnrecorded");
    } else if (withFindings > 0) {
        out.state = HonestState::Kind::completeWithFindings;
        out.sentence = l10n.t("vl.ledger.reading.withFindings");
    } else {
        out.state = HonestState::Kind::completeClean;
        out.sentence = l10n.t("vl.ledger.reading.cleanLead") + " " + l10n.t("qev.honest.absenceSaysNothing");
    }
    // The chosen state's overline is placed inside the across template.
    out.overline = l10n.t("vl.ledger.acrossOverline", {{"state", overline(out.state)}});
    return out;
}

std::string asOfLabel(TimePoint date, std::string_view timeZone) {
    // Formats the date in the current locale and the given zone, joining its parts with a middle
    // dot.
    const std::string locale = L10nFormat::currentLocale();
    return L10n::shared().t("vl.ledger.asOf",
                            {{"date", L10nFormat::weekdayDayMonthTime(date, timeZone, locale, " \u00B7 ")},
                             {"zone", L10nFormat::zoneAbbreviation(date, timeZone, locale)}});
}

LedgerPrimary primary(const std::vector<LedgerEntry>& entries) {
    const L10n& l10n = L10n::shared();
    LedgerPrimary action;
    action.title = l10n.t("vl.ledger.exportTitle");
    // An empty ledger keeps the default kind and the export title.
    if (entries.empty()) return action;
    const LedgerEntry& first = entries.front();
    // Only the first, most alarming line decides. Never opened suggests a run on the last work and
    // partial a run on the last commit, both naming the repo.
    switch (first.standing) {
        case HonestState::Kind::neverOpened:
        case HonestState::Kind::partiallyReviewed: {
            const bool never = first.standing == HonestState::Kind::neverOpened;
            action.kind = LedgerPrimary::Kind::run;
            action.scope = never ? "last-work" : "last-commit";
            action.root = first.root;
            action.title = l10n.t(never ? "vl.overview.primary.runLastWork" : "vl.overview.primary.runLastCommit",
                                  {{"name", first.repo}});
            break;
        }
        case HonestState::Kind::completeWithFindings:
            // A first line with findings but no review id, and a clean first line, keep the export
            // default; judging clears the title.
            if (first.reviewID) {
                action.kind = LedgerPrimary::Kind::judge;
                action.reviewID = *first.reviewID;
                action.title.clear();
            }
            break;
        case HonestState::Kind::completeClean: break;
    }
    return action;
}

}  // namespace FindingsLedger

}  // namespace qevkit
