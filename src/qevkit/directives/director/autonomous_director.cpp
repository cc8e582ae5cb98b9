/*
 * Directs each new review once, after a scan. It reads the record `directed.json` in the bus
 * root's `.autonomous` folder and picks the reviews created at or after the record's start that it
 * does not list, oldest first. It composes and issues their directives, then rewrites the record
 * with the newly directed ids appended and only the last `kRecordLimit` kept. A missing or
 * unparseable record is replaced by one starting now, and an unparseable one is first renamed
 * aside. Issuer errors and thrown exceptions come back as a `DirectiveRefusal`.
 * `AutonomousAfterScan` serialises runs with one mutex and guards the last outcome with another.
 */
#include "qevkit/directives/director/autonomous_director.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "qevkit/directives/composer/directive_composer.h"
#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/records/qev_finding_bodies.h"

namespace qevkit {

namespace {

// `since` is when direction began, and `reviews` holds the ids already directed.
struct Record {
    TimePoint since;
    std::vector<std::string> reviews;
};

// Requires an object whose "since" is a string that parses as an internet date-time; otherwise
// there is no record. A "reviews" value that is not an array of strings only is ignored as a
// whole, leaving an empty list with the start kept.
std::optional<Record> parseRecord(std::string_view bytes) {
    const nlohmann::json json = BoundedJson::parse(bytes);
    if (!json.is_object()) return std::nullopt;
    const auto since = json.find("since");
    if (since == json.end() || !since->is_string()) return std::nullopt;
    const auto at = IsoTimestamp::parseInternetDateTime(since->get<std::string>());
    if (!at) return std::nullopt;
    Record record{*at, {}};
    const auto reviews = json.find("reviews");
    if (reviews != json.end() && reviews->is_array() &&
        std::all_of(reviews->begin(), reviews->end(), [](const nlohmann::json& v) { return v.is_string(); }))
        for (const auto& id : *reviews) record.reviews.push_back(id.get<std::string>());
    return record;
}

// Keeps an unreadable record for whoever looks into it, instead of writing
// a fresh one over its list.
void setAside(const std::string& path, TimePoint now) {
    // Colons in the UTC stamp become dashes in the file name. A failed rename throws, and `direct`
    // turns that into a `writeFailed` refusal.
    std::string stamp = InternetDateTime::utcSeconds(now);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string aside = path + ".unreadable-" + stamp;
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        throw DirectiveIssuerError{{DirectiveRefusal::Kind::writeFailed, "could not set aside " + path}};
}

}  // namespace

AutonomousDirector::AutonomousDirector(DirectiveIssuer issuer, std::shared_ptr<const QevReaderLexicon> lexicon)
    : issuer_(std::move(issuer)), lexicon_(std::move(lexicon)) {}

AutonomousDirector::Outcome AutonomousDirector::direct(const std::vector<QevReview>& reviews, const PlainLoader& plain,
                                                       TimePoint now) const {
    try {
        const std::string folder = issuer_.realDirectory(issuer_.busRoot() + "/.autonomous");
        const std::string path = folder + "/directed.json";

        std::optional<Record> record;
        // When `refuseNonRegular` returns true, the file is read. A read with no data, or bytes
        // that do not parse, sets the file aside before any new record is written at that path.
        if (issuer_.refuseNonRegular(path)) {
            const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(path, kRecordCap);
            if (read.isData()) record = parseRecord(read.bytes);
            if (!record) setAside(path, now);
        }
        Report report;
        // A fresh record starts now. `skippedAtStart` counts the reviews created strictly before
        // now, which can never be candidates; those created exactly at now still are.
        if (!record) {
            record = Record{now, {}};
            report.skippedAtStart =
                std::count_if(reviews.begin(), reviews.end(), [&](const QevReview& r) { return r.createdAt < now; });
        }

        const std::unordered_set<std::string> directed(record->reviews.begin(), record->reviews.end());
        std::vector<const QevReview*> candidates;
        for (const QevReview& review : reviews)
            if (review.createdAt >= record->since && !directed.contains(review.id)) candidates.push_back(&review);
        // Stable, so reviews with the same creation time keep their input order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const QevReview* a, const QevReview* b) { return a->createdAt < b->createdAt; });

        for (const QevReview* held : candidates) {
            // A directive quotes the findings' long texts. A record changed
            // since it was read is left undirected: the next scan reads it
            // afresh and directs it then.
            const auto whole = QevFindingBodies::whole(*held);
            if (!whole.complete()) continue;
            const QevReview* review = whole.review.get();
            // An empty loader gives a default `Loaded` instead of calling it.
            const QevPlainExplanation::Loaded sidecar = plain ? plain(*review) : QevPlainExplanation::Loaded{};
            const auto directives = DirectiveComposer::directives(*review, sidecar, lexicon_.get());
            const DirectiveIssuer::Outcome issued = issuer_.issue(directives, now);
            // An issue failure returns at once without writing the record, so no review of this
            // run is listed.
            if (!issued) return std::unexpected(issued.error());
            report.issued.insert(report.issued.end(), issued->fresh.begin(), issued->fresh.end());
            report.issued.insert(report.issued.end(), issued->reissued.begin(), issued->reissued.end());
            // A review is recorded even when it produced no directives, so later scans do not pick
            // it up again.
            report.directedReviews.push_back(review->id);
        }

        std::vector<std::string> list = std::move(record->reviews);
        list.insert(list.end(), report.directedReviews.begin(), report.directedReviews.end());
        // Drops the oldest ids. For example, 4998 listed plus 5 new gives 5003, and the first 3
        // are erased.
        if (list.size() > kRecordLimit) list.erase(list.begin(), list.end() - kRecordLimit);
        // The original start is kept. The `replace` error handler makes the dump substitute
        // invalid UTF-8 rather than throw.
        const nlohmann::json out = {{"reviews", list}, {"since", InternetDateTime::utcSeconds(record->since)}};
        issuer_.write(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", path);
        return report;
    } catch (const DirectiveIssuerError& error) {
        return std::unexpected(error.refusal);
    } catch (const std::exception& error) {
        return std::unexpected(DirectiveRefusal{DirectiveRefusal::Kind::writeFailed, error.what()});
    }
}

AutonomousDirector::Outcome AutonomousAfterScan::run(const std::vector<QevReview>& reviews,
                                                     const AutonomousDirector::PlainLoader& plain, TimePoint now,
                                                     const DirectiveIssuer& issuer,
                                                     std::shared_ptr<const QevReaderLexicon> lexicon) {
    // `runLock_` is held for the whole run, while `lock_` is taken only to store the outcome, so
    // `lastOutcome` does not wait for a run in progress.
    std::lock_guard serial(runLock_);
    AutonomousDirector::Outcome outcome = AutonomousDirector(issuer, std::move(lexicon)).direct(reviews, plain, now);
    std::lock_guard guard(lock_);
    last_ = outcome;
    return outcome;
}

std::optional<AutonomousDirector::Outcome> AutonomousAfterScan::lastOutcome() const {
    std::lock_guard guard(lock_);
    return last_;
}

QevPlainExplanation::Loaded AutonomousAfterScan::plainFromRecordPath(const QevReview& review,
                                                                     const ProjectDiscovery& discovery) {
    return QevPlainExplanation::loadForRecord(review.path, discovery);
}

}  // namespace qevkit
