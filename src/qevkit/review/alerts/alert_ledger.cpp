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
    composed_ = false;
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
    lastStateRows_ = stateRows(sources, now);
    write(*lastStateRows_);
    if (autoPush && reviews && !reviews->empty()) pushReviewRows(reviews, now);
}

bool AlertLedger::sameAsCached(const Reviews& reviews) {
    if (!cache_) return false;
    if (cache_->reviews == reviews) return true;
    if (!cache_->reviews || !reviews || *cache_->reviews != *reviews) return false;
    // Equal lists scanned apart: keep the newer, so the next look is a pointer compare.
    cache_->reviews = reviews;
    return true;
}

bool AlertLedger::rebuild(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now) {
    if (draft_) {
        rebuildDraft(sources, autoPush, reviews, now);
        return false;
    }
    bool withReviews = autoPush && reviews && !reviews->empty();
    if (composed_ && composedWithReviews_ == withReviews && (!withReviews || sameAsCached(reviews))) {
        std::vector<AlertItem> rows = stateRows(sources, now);
        if (lastStateRows_ && rows == *lastStateRows_) return false;
    }
    draft_ = published_;
    rebuildDraft(sources, autoPush, reviews, now);
    std::vector<AlertItem> result = std::move(*draft_);
    draft_.reset();
    bool changed = write(std::move(result));
    composed_ = true;
    composedWithReviews_ = withReviews;
    return changed;
}

bool AlertLedger::pushReviewRows(const Reviews& reviews, TimePoint now, const std::vector<AlertItem>* drafted) {
    static const std::vector<QevReview> none;
    const std::vector<QevReview>& list = reviews ? *reviews : none;
    bool sameReviews = sameAsCached(reviews);
    if (sameReviews && currentFromLastPush_) return false;
    if (!sameReviews) {
        ++reviewBuilds_;
        std::vector<AlertItem> rows = drafted ? *drafted : ReviewAlertRows::draft(list);
        ReviewAlertRows::stamp(rows, now, firstSeen_, alertedIds_);
        cache_ = Cache{reviews, std::move(rows)};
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
    bool wasComposed = composed_;
    bool changed = rows == before ? false : write(std::move(rows));
    currentFromLastPush_ = true;
    // The state rows are untouched by a push; a rebuild may still rely on them.
    composed_ = wasComposed;
    composedWithReviews_ = wasComposed && !list.empty();
    return changed;
}

bool AlertLedger::dismiss(const std::string& id) {
    dismissed_.insert(id);
    std::vector<AlertItem> rows = current();
    std::erase_if(rows, [&](const AlertItem& row) { return row.id == id; });
    return write(std::move(rows));
}

}  // namespace qevkit
