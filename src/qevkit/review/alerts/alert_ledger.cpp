#include "qevkit/review/alerts/alert_ledger.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {
namespace {

bool containsKeyMissing(const std::string& note) {
    std::string lower = note;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("key missing") != std::string::npos;
}

}  // namespace

void AlertLedger::sortNewestFirst(std::vector<AlertItem>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AlertItem& a, const AlertItem& b) { return a.createdAt > b.createdAt; });
}

bool AlertLedger::write(std::vector<AlertItem> rows) {
    currentFromLastPush_ = false;
    if (draft_) {
        *draft_ = std::move(rows);
        return false;
    }
    if (rows == published_) return false;
    published_ = std::move(rows);
    return true;
}

AlertItem AlertLedger::remembered(AlertItem row, TimePoint now) {
    auto [it, inserted] = firstSeen_.try_emplace(row.id, now);
    row.createdAt = it->second;
    return row;
}

std::vector<AlertItem> AlertLedger::stateRows(const StateSources& sources, TimePoint now) {
    const L10n& l10n = L10n::shared();
    std::vector<AlertItem> rows;
    auto add = [&](std::string id, AlertSeverity severity, std::string title, std::string detail, std::string link) {
        rows.push_back(
            remembered({std::move(id), severity, std::move(title), std::move(detail), now, std::move(link)}, now));
    };
    if (sources.envCheck.isProblem())
        add("env.problem", AlertSeverity::warning, l10n.t("vl.app.environmentIncomplete"),
            l10n.t("vl.app.alsoShownInTheTop", {{"env", sources.envCheck.problemText}}), "settings");
    if (sources.kestruneState.isError())
        add("kestrune.error", AlertSeverity::warning, l10n.t("vl.app.kestruneError"), sources.kestruneState.errorText,
            "kestrune");
    if (sources.kestruneNote && containsKeyMissing(*sources.kestruneNote))
        add("kestrune.key", AlertSeverity::warning, l10n.t("vl.app.kestruneKeyMissing"), *sources.kestruneNote,
            "settings");
    if (sources.auditState.isError())
        add("audit.error", AlertSeverity::warning, l10n.t("vl.app.auditError"), sources.auditState.errorText, "audit");
    for (const auto& collision : sources.collisions)
        add(collision.id,
            collision.severity == CollisionSeverity::hard ? AlertSeverity::critical : AlertSeverity::warning,
            std::to_string(collision.sessionCount) + " agents on " + collision.projectLabel, collision.detail(),
            "live");
    std::erase_if(rows, [&](const AlertItem& row) { return dismissed_.contains(row.id); });
    sortNewestFirst(rows);
    return rows;
}

void AlertLedger::rebuildDraft(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now) {
    write(stateRows(sources, now));
    if (autoPush && reviews && !reviews->empty()) pushReviewRows(reviews, now);
}

bool AlertLedger::rebuild(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now) {
    if (draft_) {
        rebuildDraft(sources, autoPush, reviews, now);
        return false;
    }
    draft_ = published_;
    rebuildDraft(sources, autoPush, reviews, now);
    std::vector<AlertItem> result = std::move(*draft_);
    draft_.reset();
    return write(std::move(result));
}

bool AlertLedger::pushReviewRows(const Reviews& reviews, TimePoint now) {
    static const std::vector<QevReview> none;
    const std::vector<QevReview>& list = reviews ? *reviews : none;
    bool sameReviews = cache_ && (cache_->reviews == reviews || (cache_->reviews && *cache_->reviews == list));
    if (sameReviews && currentFromLastPush_) return false;
    if (!sameReviews) {
        ++reviewBuilds_;
        cache_ = Cache{reviews, ReviewAlertRows::build(list, now, firstSeen_, alertedIds_)};
    }
    std::vector<AlertItem> rows;
    const std::vector<AlertItem>& before = current();
    rows.reserve(before.size() + cache_->rows.size());
    for (const auto& row : before)
        if (!ReviewAlertRows::isReviewRow(row.id)) rows.push_back(row);
    for (const auto& row : cache_->rows)
        if (!dismissed_.contains(row.id)) rows.push_back(row);
    std::erase_if(rows, [&](const AlertItem& row) { return dismissed_.contains(row.id); });
    sortNewestFirst(rows);
    bool changed = rows == before ? false : write(std::move(rows));
    currentFromLastPush_ = true;
    return changed;
}

bool AlertLedger::dismiss(const std::string& id) {
    dismissed_.insert(id);
    std::vector<AlertItem> rows = current();
    std::erase_if(rows, [&](const AlertItem& row) { return row.id == id; });
    return write(std::move(rows));
}

}  // namespace qevkit
