/*
 * Counts the notification drops in a support folder's missed area and finds the oldest creation
 * time among them, caching the result per folder in MissedDropsMemo. load lists the names and asks
 * the memo to resolve them. Only when the memo has no usable record does it read every drop and
 * store a fresh record. resolve extends a record when the listed names are a superset of the
 * stored ones, reading just the added drops. line and help turn a summary into localised text.
 */
#include "qevkit/notifications/missed/missed_drops.h"

#include <algorithm>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/notifications/queue/notify_queue.h"

namespace qevkit {

namespace {

// Keeps one entry per item, including items with no creation time, so the vector's size is the
// drop count.
std::vector<std::optional<TimePoint>> times(const std::vector<QevNotifyQueue::Item>& items) {
    std::vector<std::optional<TimePoint>> out;
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(item.createdAt);
    return out;
}

// Returns the smallest present time among start and all. Absent times are skipped, and when none
// is present start comes back unchanged; for example, start 5 with all {none, 3, 8} gives 3.
std::optional<TimePoint> earliest(std::optional<TimePoint> start, const std::vector<std::optional<TimePoint>>& all) {
    for (const auto& time : all)
        if (time && (!start || *time < *start)) start = time;
    return start;
}

}  // namespace

MissedDropsReader MissedDropsReader::queue() {
    MissedDropsReader reader;
    reader.names = [](const std::string& folder) { return QevNotifyQueue::missedDropNames(folder); };
    reader.readAll = [](const std::string& folder) { return times(QevNotifyQueue::missedDrops(folder)); };
    reader.readNamed = [](const std::string& folder, const std::set<std::string>& names) {
        return times(QevNotifyQueue::missedDrops(folder, names));
    };
    return reader;
}

std::optional<MissedDropsMemo::Measured> MissedDropsMemo::resolve(const std::string& folder,
                                                                  const std::set<std::string>& names,
                                                                  const MissedDropsReader& reader) {
    // Held while the added drops are read, so two lookups never count one twice.
    std::lock_guard guard(lock_);
    auto found = byFolder_.find(folder);
    if (found == byFolder_.end()) return std::nullopt;
    Measured& record = found->second;
    // The same names as last time: the record is returned without reading any file.
    if (record.names == names) return record;
    // A stored name that is no longer listed means the stored count may include a gone drop, so
    // nullopt sends the caller to a full re-read.
    if (!std::includes(names.begin(), names.end(), record.names.begin(), record.names.end())) return std::nullopt;
    std::set<std::string> added;
    // Both ranges come from std::set and are sorted, as includes and set_difference require; for
    // example, stored {a,b} and listed {a,b,c} give added {c}.
    std::set_difference(names.begin(), names.end(), record.names.begin(), record.names.end(),
                        std::inserter(added, added.end()));
    const auto read = reader.readNamed(folder, added);
    record.names = names;
    // Adds only the added drops, so a record for {a,b} with count 2, plus one read for {c},
    // becomes 3.
    record.count += static_cast<std::int64_t>(read.size());
    record.oldest = earliest(record.oldest, read);
    return record;
}

void MissedDropsMemo::store(const std::string& folder, Measured measured) {
    std::lock_guard guard(lock_);
    byFolder_[folder] = std::move(measured);
}

namespace FindingsMissedDrops {

MissedDropsSummary load(const std::string& supportFolder, TimePoint now, MissedDropsMemo& memo,
                        const MissedDropsReader& reader) {
    std::set<std::string> names = reader.names(supportFolder);
    auto measured = memo.resolve(supportFolder, names, reader);
    // There was no record yet, or a name went away.
    if (!measured) {
        // Measured in full, outside the lock; the later of two stores wins.
        const auto read = reader.readAll(supportFolder);
        measured = MissedDropsMemo::Measured{std::move(names), static_cast<std::int64_t>(read.size()),
                                             earliest(std::nullopt, read)};
        memo.store(supportFolder, *measured);
    }
    return {measured->count, measured->oldest, now};
}

std::string formatted(std::int64_t count) { return L10nFormat::number(count, L10nFormat::currentLocale()); }

std::optional<std::string> line(const MissedDropsSummary& summary) {
    // A count of zero or below gives no line.
    if (summary.count <= 0) return std::nullopt;
    const L10n& l10n = L10n::shared();
    std::string what =
        l10n.plural("vl.findings.missed.neverShown", summary.count, {{"count", formatted(summary.count)}});
    // When no drop had a time, only the count phrase is returned.
    if (!summary.oldest) return what;
    return l10n.t("vl.findings.missed.withOldest",
                  {{"what", what}, {"oldest", Theme::relative(*summary.oldest, summary.now)}});
}

std::string help(const std::string& line) { return L10n::shared().t("vl.findings.missed.help", {{"line", line}}); }

}  // namespace FindingsMissedDrops

}  // namespace qevkit
