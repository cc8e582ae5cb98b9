#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_record_stamp.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/review/records/qev_text_pool.h"
#include "qevkit/review/records/qev_unreadable_record.h"

namespace qevkit {

// A list of reviews that is never changed once handed out, so every holder
// can share it (the seat board keeps the one it was built from).
using QevSharedReviews = std::shared_ptr<const std::vector<QevReview>>;
using QevSharedLines = std::shared_ptr<const std::vector<std::string>>;

// The parsed reviews of record files, keyed by path and by a stat stamp of
// the file: a scan reads and parses only the files whose stamp changed.
// Cached reviews are immutable and shared, their repeated optional texts
// stored once, and a pass that finds every
// stamp, every file and the acknowledged ids as the pass before hands back
// that pass's list itself, so an unchanged scan copies no review.
// Memory only; the lock is held for a whole pass, so passes through one
// cache run one after the other.
class QevReviewCache {
public:
    // `parseThreads`: how many threads read and parse the records a pass
    // finds changed (the pass's own thread among them). The reviews and
    // their order are the same for any number.
    // `bodies`: whether the reviews keep their findings' long texts or leave
    // them to be read again from the record (QevFindingBodies); a record
    // that cannot be stat-ed keeps them.
    enum class Bodies { kept, readAgain };
    explicit QevReviewCache(unsigned parseThreads = 1, Bodies bodies = Bodies::kept)
        : parseThreads_(std::max(parseThreads, 1u)), bodies_(bodies) {}

    // One lstat of the path (links not followed); also the stamp a review
    // whose finding bodies were left out keeps.
    using Stamp = QevRecordStamp;

    // The text a signature line ends in for a file that cannot be stat-ed.
    static constexpr std::string_view kUnstatable = "unstatable";

    // Called from several threads at once when the cache has more than one.
    // A parse may also say how to read a record without its findings' long
    // texts, for the reviews that leave them out.
    class Parse {
    public:
        using Read = std::function<std::optional<QevReview>(std::string_view bytes, const std::string& path)>;
        template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Parse> && std::is_constructible_v<Read, F>) Parse(F whole)
            : whole_(std::move(whole)) {}
        Parse(Read whole, Read withoutBodies) : whole_(std::move(whole)), withoutBodies_(std::move(withoutBodies)) {}

        std::optional<QevReview> operator()(std::string_view bytes, const std::string& path) const {
            return whole_(bytes, path);
        }
        // The findings' long texts may be left unread: they are left out next.
        std::optional<QevReview> leavingBodiesOut(std::string_view bytes, const std::string& path) const {
            return withoutBodies_ ? withoutBodies_(bytes, path) : whole_(bytes, path);
        }

    private:
        Read whole_;
        Read withoutBodies_;
    };
    // Told of each review a pass parsed afresh, on the pass's thread, in
    // scan order.
    using Parsed = std::function<void(const QevReview&)>;

    // Both lists are shared and never null.
    struct Pass {
        QevSharedReviews reviews;
        std::int64_t parses = 0;  // read attempts, successful or not
        QevSharedLines signature;
        // Listed records that gave no review, in scan order, with why.
        std::vector<QevUnreadableRecord> unreadable;
    };

    // One record file as listed, with the stamp taken when it was listed
    // (nothing: it could not be stat-ed).
    struct Listed {
        std::string path;
        std::optional<Stamp> stamp;
        bool operator==(const Listed&) const = default;
    };
    // One watch root of a pass: its records in listing order, or nothing
    // when its findings folder could not be listed.
    struct RootListing {
        std::string root;
        std::optional<std::vector<Listed>> records;
        bool operator==(const RootListing&) const = default;
    };

    // The reviews of one root's record paths, in path order, each path
    // stamped here. A change of the acknowledged set gives the cached
    // reviews whose read state it flips their new state, reading nothing.
    Pass reviews(const std::vector<std::string>& paths, const QevAckedIds& acked, const Parse& parse);

    // A whole pass over the watch roots as listed: their reviews newest
    // first (equal times in root, then listing order), with the entries of
    // records no longer listed under the roots dropped. Equal to calling
    // reviews() per listed root and forget() afterwards.
    Pass scan(std::vector<RootListing> roots, const QevAckedIds& acked, const Parse& parse, const Parsed& parsed = {});

    // Drops entries under any of the roots whose path is not in `except`.
    void forget(const std::vector<std::string>& roots, const std::unordered_set<std::string>& except);

    std::size_t entryCount() const;
    // Where a parse for this cache takes its texts from: the reviews it
    // hands in are pooled anyway, but taking them from here spares a copy.
    QevTextPool& texts() { return texts_; }

    // Hands freed heap pages back to the system: a pass does so itself after
    // reading; a holder that drops a replaced list may do so again.
    static void releaseFreedMemory();

    // Makes the pass under way, and every later one, stop at its next record
    // and hand back empty lists, leaving the cache as the last whole pass
    // left it: for a process that is quitting. Safe from any thread.
    void abandon() { abandoned_.store(true, std::memory_order_relaxed); }

private:
    using SharedReview = std::shared_ptr<const QevReview>;
    // Four words: one of these is kept per record.
    struct Entry {
        // Shared with the review's note of the bodies it left out, which
        // holds the same stamp.
        QevSharedBox<Stamp> stamp;
        SharedReview review;
        std::uint64_t pass = 0;  // the last pass that listed the path
        // The record's path when the review names another (a parse of a
        // test's own); otherwise the review's path is the only copy.
        std::unique_ptr<const std::string> ownPath;
    };
    // Keyed by a view of the entry's own path (the review's or ownPath), so
    // each record's path is held once, in its review.
    using Entries = std::unordered_map<std::string_view, Entry>;
    // What a pass listed, in two words: equal listings give equal digests,
    // and different ones different digests but by a 128-bit accident.
    struct ListingDigest {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        bool operator==(const ListingDigest&) const = default;
    };
    // The last whole pass: its reviews in scan order, the list it handed out
    // and the digest of what it listed. Its signature's lines are kept only
    // while a holder keeps them (the application reads none): a pass over
    // the same listing hands back those, or makes them again, a copy of
    // every path fewer at rest.
    struct Assembled {
        std::vector<SharedReview> scanOrder;
        QevSharedReviews reviews;
        ListingDigest listing;
        std::weak_ptr<const std::vector<std::string>> signature;
    };

    // What the reads of one pass share: the records' folder, opened once
    // (links refused on the way down, as every read of a record does), and
    // one buffer for the bytes.
    struct Reading;

    void adoptAcked(const QevAckedIds& acked);
    // The review of one listed record, from its entry or read afresh.
    SharedReview review(const Listed& record, const Parse& parse, std::int64_t& parses, Reading& reading);
    // The record's bytes parsed, leaving the findings' long texts unread
    // when they are left out once parsed.
    std::optional<QevReview> parseRecord(const Parse& parse, std::string_view bytes, const Listed& record) const;
    // A review parsed from the record in this pass, taken in: its texts
    // pooled, `parsed` told, kept as fresh and as the record's entry (none
    // without a stamp). It may point into a block of many.
    std::shared_ptr<QevReview> adopt(std::shared_ptr<QevReview> fresh, const Listed& record, const Parsed& parsed);
    // Reads and parses the records at `wanted` (indexes into `listed`) into
    // `out`, on up to parseThreads_ threads, and what each that gave no
    // review is noted as into `unreadable`; false when abandoned meanwhile.
    bool readAll(const std::vector<const Listed*>& listed, const std::vector<std::size_t>& wanted, const Parse& parse,
                 std::vector<std::optional<QevReview>>& out,
                 std::vector<std::optional<QevUnreadableRecord>>& unreadable);
    static std::vector<std::string> prefixes(const std::vector<std::string>& roots);
    static bool under(std::string_view path, const std::vector<std::string>& prefixes);
    static std::string signatureLine(const Listed& record);
    static QevSharedLines signatureLines(const std::vector<RootListing>& roots);
    static ListingDigest digestOf(const std::vector<RootListing>& roots);
    // The signature of the last pass while a holder keeps it, else made
    // again from `roots` (its listing) and kept as the last pass's.
    QevSharedLines lastSignature(const std::vector<RootListing>& roots);
    // Keeps `entry` as the entry of `path`, in place of any before it.
    void keep(std::string_view path, Entry entry);
    // The entry given a review equal to its own, under a key that views it.
    void replaceReview(Entries::iterator it, SharedReview review);

    const unsigned parseThreads_;
    const Bodies bodies_;
    mutable std::mutex lock_;
    std::atomic<bool> abandoned_{false};
    Entries entries_;
    std::optional<QevAckedIds> acked_;
    std::uint64_t passes_ = 0;
    std::optional<Assembled> last_;
    // Equal optional texts of all cached reviews, stored once.
    QevTextPool texts_;
    // The reviews parsed in the running pass, which it may still move.
    std::unordered_map<const QevReview*, std::shared_ptr<QevReview>> fresh_;
};

namespace QevService {

// The cached twin of scanReviews(config, context): the same reviews in the
// same order, with the number of files read and one signature line per
// record file ("<path>|<stamp words>") or per root not listed
// ("<root>|not listed"). Each record is stamped with the stat that listed it.
QevReviewCache::Pass scanReviews(const QevConfig& config, QevReviewCache& cache, const QevScanContext& context);

}  // namespace QevService

}  // namespace qevkit
