/*
 * Keeps parsed reviews in memory keyed by path, reusing one only while a fresh lstat stamp of its
 * file equals the stored one. reviews reads and parses the rest through the caller's Parse, stores
 * a result only when both a stamp and a review exist, and adds one signature line per path.
 * scanReviews lists each watch root's records and runs them through the cache. It then forgets
 * cached paths under the roots that this scan did not list, and sorts the joined reviews newest
 * first.
 */
#include "qevkit/review/qev_review_cache.h"

#include <sys/stat.h>

#include "qevkit/files/qev_safe_read.h"
#include "qevkit/review/qev_acknowledgements.h"
#include "qevkit/review/qev_findings_listing.h"

namespace qevkit {

std::string QevReviewCache::Stamp::words() const {
    // Example: device 1, inode 42, size 300 and both times 10 s plus 5 ns give
    // "1:42:300:10.5:10.5".
    return std::to_string(dev) + ":" + std::to_string(ino) + ":" + std::to_string(size) + ":" + std::to_string(sec) +
           "." + std::to_string(nsec) + ":" + std::to_string(csec) + "." + std::to_string(cnsec);
}

std::optional<QevReviewCache::Stamp> QevReviewCache::Stamp::of(const std::string& path) {
    struct stat st {};
    // Any lstat failure gives no stamp, so that path is re-read on every pass and never cached.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return Stamp{static_cast<std::int64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                 static_cast<std::int64_t>(st.st_mtim.tv_nsec), static_cast<std::int64_t>(st.st_ctim.tv_sec),
                 static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

QevReviewCache::Pass QevReviewCache::reviews(const std::vector<std::string>& paths, const QevAckedIds& acked,
                                             const Parse& parse) {
    std::lock_guard guard(lock_);
    // The first pass, or any change to the acknowledged set, empties the cache before anything is
    // looked up.
    if (!acked_ || *acked_ != acked) {
        entries_.clear();
        acked_ = acked;
    }
    Pass pass;
    for (const auto& path : paths) {
        auto stamp = Stamp::of(path);
        auto it = entries_.find(path);
        if (stamp && it != entries_.end() && it->second.stamp == *stamp) {
            pass.reviews.push_back(it->second.review);
        } else {
            // Records are read like every file another program wrote: no
            // links, no special files, nothing past the cap.
            auto outcome = QevSafeRead::regularFileOutcome(path, QevService::kRecordByteCap);
            std::optional<QevReview> review;
            if (outcome.isData()) review = parse(outcome.bytes, path);
            ++pass.parses;
            // A failed read or parse, or a missing stamp, erases the old entry, so an earlier
            // review of that path cannot come back.
            if (stamp && review)
                entries_.insert_or_assign(path, Entry{*stamp, *review});
            else
                entries_.erase(path);
            if (review) pass.reviews.push_back(std::move(*review));
        }
        // Every path gets a line, whether it was read or not and whether it parsed or not.
        pass.signature.push_back(path + "|" + (stamp ? stamp->words() : std::string(kUnstatable)));
    }
    return pass;
}

void QevReviewCache::forget(const std::vector<std::string>& roots, const std::unordered_set<std::string>& except) {
    std::lock_guard guard(lock_);
    std::vector<std::string> prefixes;
    // The trailing slash keeps root "/p" from matching "/pq/..."; entries outside every root stay.
    for (const auto& root : roots) prefixes.push_back(root.ends_with("/") ? root : root + "/");
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool under = false;
        if (!except.contains(it->first))
            for (const auto& prefix : prefixes) under = under || it->first.starts_with(prefix);
        it = under ? entries_.erase(it) : std::next(it);
    }
}

std::size_t QevReviewCache::entryCount() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

namespace QevService {

QevReviewCache::Pass scanReviews(const QevConfig& config, QevReviewCache& cache, const QevScanContext& context) {
    QevAckedIds acked = ackedIds(context.defaults);
    // Runs only for files actually read, so attribution claims are noted on parses, not on cache
    // hits.
    QevReviewCache::Parse parse = [&](std::string_view bytes, const std::string& path) {
        auto review = parseReview(bytes, path, acked, context.clock);
        if (review) noteAttributionClaim(*review, context);
        return review;
    };
    QevReviewCache::Pass result;
    std::unordered_set<std::string> listed;
    for (const auto& root : config.watchRoots) {
        QevFindingsListing listing = QevFindingsListing::read(root);
        const auto* paths = listing.records();
        // An unlisted root adds nothing to listed, so the forget below drops all of its cached
        // entries.
        if (!paths) {
            result.signature.push_back(root + "|not listed");
            continue;
        }
        listed.insert(paths->begin(), paths->end());
        auto pass = cache.reviews(*paths, acked, parse);
        for (auto& review : pass.reviews) result.reviews.push_back(std::move(review));
        result.parses += pass.parses;
        for (auto& line : pass.signature) result.signature.push_back(std::move(line));
    }
    cache.forget(config.watchRoots, listed);
    sortNewestFirst(result.reviews);
    return result;
}

}  // namespace QevService

}  // namespace qevkit
