#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qevkit/review/qev_record_reader.h"
#include "qevkit/review/qev_review.h"
#include "qevkit/review/qev_review_scan.h"

namespace qevkit {

// The parsed reviews of record files, keyed by path and by a stat stamp of
// the file: a scan reads and parses only the files whose stamp changed.
// Memory only; the lock is held for a whole pass, so passes through one
// cache run one after the other.
class QevReviewCache {
public:
    // One lstat of the path (links not followed). Any change of device,
    // inode, size, modification or status-change time makes a new stamp.
    struct Stamp {
        std::int64_t dev = 0;
        std::uint64_t ino = 0;
        std::int64_t size = 0;
        std::int64_t sec = 0;
        std::int64_t nsec = 0;
        std::int64_t csec = 0;
        std::int64_t cnsec = 0;

        bool operator==(const Stamp&) const = default;
        // "dev:ino:size:sec.nsec:csec.cnsec"
        std::string words() const;
        static std::optional<Stamp> of(const std::string& path);
    };

    // The text a signature line ends in for a file that cannot be stat-ed.
    static constexpr std::string_view kUnstatable = "unstatable";

    using Parse = std::function<std::optional<QevReview>(std::string_view bytes, const std::string& path)>;

    struct Pass {
        std::vector<QevReview> reviews;
        std::int64_t parses = 0;  // read attempts, successful or not
        std::vector<std::string> signature;
    };

    // The reviews of one root's record paths, in path order. A change of the
    // acknowledged set drops every entry, since a review carries its read
    // state.
    Pass reviews(const std::vector<std::string>& paths, const QevAckedIds& acked, const Parse& parse);

    // Drops entries under any of the roots whose path is not in `except`.
    void forget(const std::vector<std::string>& roots, const std::unordered_set<std::string>& except);

    std::size_t entryCount() const;

private:
    struct Entry {
        Stamp stamp;
        QevReview review;
    };
    mutable std::mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
    std::optional<QevAckedIds> acked_;
};

namespace QevService {

// The cached twin of scanReviews(config, context): the same reviews in the
// same order, with the number of files read and one signature line per
// record file ("<path>|<stamp words>") or per root not listed
// ("<root>|not listed").
QevReviewCache::Pass scanReviews(const QevConfig& config, QevReviewCache& cache, const QevScanContext& context);

}  // namespace QevService

}  // namespace qevkit
