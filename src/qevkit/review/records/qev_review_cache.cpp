#include "qevkit/review/records/qev_review_cache.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <numeric>
#include <thread>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_findings_listing.h"

namespace qevkit {

struct QevReviewCache::Reading {
    std::string listedFolder;  // the folder part of the paths read, as listed
    UniqueFd fd;               // open on its standard form
    std::string buffer;
    // The records of the pass that gave no review.
    std::vector<QevUnreadableRecord> unreadable;

    // What a listed record that gave no review is noted as; one that
    // vanished since it was listed is simply gone.
    static std::optional<QevUnreadableRecord> unreadableOf(const Listed& record, const QevSafeRead::Outcome& outcome) {
        using Kind = QevSafeRead::Outcome::Kind;
        using Reason = QevUnreadableRecord::Reason;
        if (outcome.kind == Kind::absent) return std::nullopt;
        QevUnreadableRecord out{record.path, Reason::notAJsonObject, 0, std::nullopt};
        if (outcome.kind == Kind::notARegularFile) out.reason = Reason::notARegularFile;
        if (outcome.kind == Kind::tooLarge) out.reason = Reason::tooLarge;
        if (outcome.kind == Kind::unreadable) out.reason = Reason::unreadable;
        out.error = outcome.error;
        if (record.stamp)
            out.modified = TimePoint(std::chrono::duration_cast<TimePoint::duration>(
                std::chrono::seconds(record.stamp->sec) + std::chrono::nanoseconds(record.stamp->nsec)));
        return out;
    }

    void noteUnreadable(const Listed& record, const QevSafeRead::Outcome& outcome) {
        if (auto out = unreadableOf(record, outcome)) unreadable.push_back(std::move(*out));
    }

    // Records are read like every file another program wrote: no links, no
    // special files, nothing past the cap. The bytes land in `buffer`. The
    // folder is standardised and opened once for all its records.
    QevSafeRead::Outcome read(const std::string& path) {
        const auto slash = path.rfind('/');
        const std::string_view leaf =
            slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
        if (leaf.empty() || leaf == "." || leaf == "..") return standardised(path);
        const std::string_view listed = std::string_view(path).substr(0, slash);
        if (!fd || listed != listedFolder) {
            fd.reset();
            listedFolder.clear();
            auto parts = LexicalPath::absoluteComponents(listed);
            auto opened = OnboardingFileIO::openFolderRefusingUserLinks(LexicalPath::joinAbsolute(parts), false);
            // A folder that cannot be opened says why through the plain read.
            if (!opened) return fallback(path);
            fd = std::move(*opened);
            listedFolder = listed;
        }
        return QevSafeRead::regularFileInFolderInto(fd.get(), std::string(leaf), QevService::kRecordByteCap, buffer);
    }

    // A path whose last part is not a plain name, taken apart in full.
    QevSafeRead::Outcome standardised(const std::string& path) {
        auto parts = LexicalPath::absoluteComponents(path);
        if (parts.empty()) return fallback(path);
        const std::string leaf = std::move(parts.back());
        parts.pop_back();
        fd.reset();
        listedFolder.clear();
        auto opened = OnboardingFileIO::openFolderRefusingUserLinks(LexicalPath::joinAbsolute(parts), false);
        if (!opened) return fallback(path);
        UniqueFd folder = std::move(*opened);
        return QevSafeRead::regularFileInFolderInto(folder.get(), leaf, QevService::kRecordByteCap, buffer);
    }

    QevSafeRead::Outcome fallback(const std::string& path) {
        auto outcome = QevSafeRead::regularFileOutcome(path, QevService::kRecordByteCap);
        buffer = std::move(outcome.bytes);
        outcome.bytes.clear();
        return outcome;
    }
};

void QevReviewCache::adoptAcked(const QevAckedIds& acked) {
    if (acked_ && *acked_ == acked) return;
    acked_ = acked;
    // The acknowledged ids decide a review's read state and nothing else:
    // the entries whose state flips get a copy with the other state, and no
    // record is read again. The list is assembled afresh only when one did.
    std::vector<std::string> flipped;
    for (const auto& [key, entry] : entries_)
        if (entry.review->isUnread() == acked.contains(entry.review->id)) flipped.emplace_back(key);
    for (const auto& key : flipped) {
        auto it = entries_.find(key);
        auto copy = std::make_shared<QevReview>(*it->second.review);
        copy->status = texts_.word(std::string_view(acked.contains(copy->id) ? "read" : "unread"));
        replaceReview(it, std::move(copy));
    }
}

QevReviewCache::SharedReview QevReviewCache::review(const Listed& record, const Parse& parse, std::int64_t& parses,
                                                    Reading& reading) {
    auto it = record.stamp ? entries_.find(record.path) : entries_.end();
    if (it != entries_.end() && it->second.stamp == *record.stamp) {
        it->second.pass = passes_;
        return it->second.review;
    }
    auto outcome = reading.read(record.path);
    std::optional<QevReview> parsed;
    if (outcome.isData()) parsed = parseRecord(parse, reading.buffer, record);
    ++parses;
    if (!parsed) {
        reading.noteUnreadable(record, outcome);
        entries_.erase(record.path);
        return nullptr;
    }
    return adopt(std::make_shared<QevReview>(std::move(*parsed)), record, {});
}

std::optional<QevReview> QevReviewCache::parseRecord(const Parse& parse, std::string_view bytes,
                                                     const Listed& record) const {
    if (bodies_ == Bodies::readAgain && record.stamp) return parse.leavingBodiesOut(bytes, record.path);
    return parse(bytes, record.path);
}

std::shared_ptr<QevReview> QevReviewCache::adopt(std::shared_ptr<QevReview> fresh, const Listed& record,
                                                 const Parsed& parsed) {
    if (bodies_ == Bodies::readAgain && record.stamp && !fresh->bodiesLeftOut)
        QevFindingBodies::leaveOut(*fresh, *record.stamp);
    texts_.intern(*fresh);
    if (parsed) parsed(*fresh);
    fresh_.emplace(fresh.get(), fresh);
    if (record.stamp)
        keep(record.path,
             Entry{fresh->bodiesLeftOut == *record.stamp ? fresh->bodiesLeftOut : QevSharedBox<Stamp>(*record.stamp),
                   fresh, passes_, nullptr});
    else
        entries_.erase(record.path);
    return fresh;
}

void QevReviewCache::keep(std::string_view path, Entry entry) {
    entries_.erase(path);
    if (entry.review->path != path) entry.ownPath = std::make_unique<const std::string>(path);
    // Placed under the caller's view first, then under one of its own.
    auto node = entries_.extract(entries_.emplace(path, std::move(entry)).first);
    const Entry& kept = node.mapped();
    node.key() = kept.ownPath ? std::string_view(*kept.ownPath) : std::string_view(kept.review->path);
    entries_.insert(std::move(node));
}

void QevReviewCache::replaceReview(Entries::iterator it, SharedReview review) {
    auto node = entries_.extract(it);
    Entry& entry = node.mapped();
    entry.review = std::move(review);
    if (!entry.ownPath) node.key() = entry.review->path;
    entries_.insert(std::move(node));
}

QevReviewCache::ListingDigest QevReviewCache::digestOf(const std::vector<RootListing>& roots) {
    // Each root and record as one word, mixed into two lanes that differ
    // in how they take it.
    auto mix = [](std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    };
    ListingDigest digest{0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL};
    auto add = [&](std::uint64_t word) {
        digest.a = mix(digest.a ^ word);
        digest.b = mix(digest.b + word * 0x9e3779b97f4a7c15ULL);
    };
    const std::hash<std::string_view> hash;
    for (const auto& root : roots) {
        if (!root.records) {
            add(1);
            add(hash(root.root));
            continue;
        }
        for (const auto& record : *root.records) {
            add(2);
            add(hash(record.path));
            if (!record.stamp) {
                add(3);
                continue;
            }
            const Stamp& stamp = *record.stamp;
            for (std::uint64_t field :
                 {static_cast<std::uint64_t>(stamp.dev), stamp.ino, static_cast<std::uint64_t>(stamp.size),
                  static_cast<std::uint64_t>(stamp.sec), static_cast<std::uint64_t>(stamp.nsec),
                  static_cast<std::uint64_t>(stamp.csec), static_cast<std::uint64_t>(stamp.cnsec)})
                add(field);
        }
    }
    return digest;
}

QevSharedLines QevReviewCache::signatureLines(const std::vector<RootListing>& roots) {
    auto lines = std::make_shared<std::vector<std::string>>();
    for (const auto& root : roots) {
        if (!root.records) {
            lines->push_back(root.root + "|not listed");
            continue;
        }
        for (const auto& record : *root.records) lines->push_back(signatureLine(record));
    }
    return lines;
}

QevSharedLines QevReviewCache::lastSignature(const std::vector<RootListing>& roots) {
    if (auto kept = last_->signature.lock()) return kept;
    QevSharedLines lines = signatureLines(roots);
    last_->signature = lines;
    return lines;
}

std::string QevReviewCache::signatureLine(const Listed& record) {
    return record.path + "|" + (record.stamp ? record.stamp->words() : std::string(kUnstatable));
}

std::vector<std::string> QevReviewCache::prefixes(const std::vector<std::string>& roots) {
    std::vector<std::string> out;
    out.reserve(roots.size());
    for (const auto& root : roots) out.push_back(root.ends_with("/") ? root : root + "/");
    return out;
}

bool QevReviewCache::under(std::string_view path, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return path.starts_with(p); });
}

QevReviewCache::Pass QevReviewCache::reviews(const std::vector<std::string>& paths, const QevAckedIds& acked,
                                             const Parse& parse) {
    std::lock_guard guard(lock_);
    adoptAcked(acked);
    fresh_.clear();
    Pass pass;
    auto reviews = std::make_shared<std::vector<QevReview>>();
    auto lines = std::make_shared<std::vector<std::string>>();
    Reading reading;
    for (const auto& path : paths) {
        const Listed record{path, Stamp::of(path)};
        if (auto found = review(record, parse, pass.parses, reading)) reviews->push_back(*found);
        lines->push_back(signatureLine(record));
    }
    pass.reviews = std::move(reviews);
    pass.signature = std::move(lines);
    pass.unreadable = std::move(reading.unreadable);
    fresh_.clear();
    return pass;
}

bool QevReviewCache::readAll(const std::vector<const Listed*>& listed, const std::vector<std::size_t>& wanted,
                             const Parse& parse, std::vector<std::optional<QevReview>>& out,
                             std::vector<std::optional<QevUnreadableRecord>>& unreadable) {
    // Runs of neighbouring records go to one thread, so each keeps its
    // folder open across them.
    constexpr std::size_t kRun = 16;
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        Reading reading;
        try {
            for (std::size_t start; (start = next.fetch_add(kRun, std::memory_order_relaxed)) < wanted.size();) {
                const std::size_t end = std::min(start + kRun, wanted.size());
                for (std::size_t k = start; k < end; ++k) {
                    if (abandoned_.load(std::memory_order_relaxed)) return;
                    const Listed& record = *listed[wanted[k]];
                    const auto outcome = reading.read(record.path);
                    if (outcome.isData()) out[k] = parseRecord(parse, reading.buffer, record);
                    if (!out[k]) unreadable[k] = Reading::unreadableOf(record, outcome);
                    // Left out here, on the reading threads, rather than when taken in.
                    else if (bodies_ == Bodies::readAgain && record.stamp)
                        QevFindingBodies::leaveOut(*out[k], *record.stamp);
                }
            }
        } catch (...) {
            std::lock_guard guard(failureLock);
            if (!failure) failure = std::current_exception();
            next.store(wanted.size(), std::memory_order_relaxed);
        }
    };
    const std::size_t threads = std::min<std::size_t>(parseThreads_, (wanted.size() + kRun - 1) / kRun);
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    return !abandoned_.load(std::memory_order_relaxed);
}

void QevReviewCache::releaseFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

QevReviewCache::Pass QevReviewCache::scan(std::vector<RootListing> roots, const QevAckedIds& acked, const Parse& parse,
                                          const Parsed& parsed) {
    std::lock_guard guard(lock_);
    adoptAcked(acked);
    fresh_.clear();
    ++passes_;
    Pass pass;

    // Every listed record in scan order: its cached review, or a read.
    std::vector<const Listed*> listed;
    for (const auto& root : roots)
        if (root.records)
            for (const auto& record : *root.records) listed.push_back(&record);
    std::vector<SharedReview> scanOrder(listed.size());
    std::vector<std::size_t> wanted;
    // A record listed again with the same stamp (a root listed twice) waits
    // for its first read, as it would find that read's entry.
    std::unordered_map<std::string_view, std::size_t> firstRead;
    std::vector<std::pair<std::size_t, std::size_t>> again;  // (listed, its first read)
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Listed& record = *listed[i];
        auto it = record.stamp ? entries_.find(record.path) : entries_.end();
        if (it != entries_.end() && it->second.stamp == *record.stamp) {
            it->second.pass = passes_;
            scanOrder[i] = it->second.review;
            continue;
        }
        if (record.stamp) {
            auto [first, added] = firstRead.try_emplace(record.path, i);
            if (!added && listed[first->second]->stamp == record.stamp) {
                again.emplace_back(i, first->second);
                continue;
            }
        }
        wanted.push_back(i);
    }
    // The reviews stay where they were read until the list takes them: a
    // block of its own for each would leave a hole beside every review's
    // seats once the list had them, pages the process kept for good.
    auto read = std::make_shared<std::vector<std::optional<QevReview>>>(wanted.size());
    std::vector<std::optional<QevUnreadableRecord>> unreadable(wanted.size());
    if (!readAll(listed, wanted, parse, *read, unreadable)) {
        fresh_.clear();
        pass.reviews = std::make_shared<const std::vector<QevReview>>();
        pass.signature = std::make_shared<const std::vector<std::string>>();
        return pass;
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const Listed& record = *listed[wanted[k]];
        ++pass.parses;
        auto& slot = (*read)[k];
        if (!slot) {
            if (unreadable[k]) pass.unreadable.push_back(std::move(*unreadable[k]));
            entries_.erase(record.path);
            continue;
        }
        scanOrder[wanted[k]] = adopt(std::shared_ptr<QevReview>(read, &*slot), record, parsed);
    }
    read.reset();
    for (const auto& [i, first] : again) {
        if (scanOrder[first]) {
            scanOrder[i] = scanOrder[first];
            continue;
        }
        // Its first read gave no review: it is read again, as any record
        // without an entry is.
        Reading reading;
        const Listed& record = *listed[i];
        if (abandoned_.load(std::memory_order_relaxed)) break;
        auto review = [&]() -> SharedReview {
            ++pass.parses;
            if (!reading.read(record.path).isData()) return nullptr;
            auto parsedAgain = parseRecord(parse, reading.buffer, record);
            if (!parsedAgain) return nullptr;
            return adopt(std::make_shared<QevReview>(std::move(*parsedAgain)), record, parsed);
        }();
        if (!review) entries_.erase(record.path);
        scanOrder[i] = std::move(review);
    }
    if (abandoned_.load(std::memory_order_relaxed)) {
        fresh_.clear();
        pass.reviews = std::make_shared<const std::vector<QevReview>>();
        pass.signature = std::make_shared<const std::vector<std::string>>();
        return pass;
    }
    std::erase(scanOrder, nullptr);

    // Entries under the scanned roots that this pass did not list are gone.
    std::vector<std::string> rootPaths;
    rootPaths.reserve(roots.size());
    for (const auto& root : roots) rootPaths.push_back(root.root);
    const auto rootPrefixes = prefixes(rootPaths);
    std::erase_if(entries_,
                  [&](const auto& item) { return item.second.pass != passes_ && under(item.first, rootPrefixes); });

    // The same reviews (the very same cached values, in the same order) make
    // the same list, and the same listing the same signature: hand back the
    // last ones instead of assembling copies.
    const bool sameReviews = last_ && last_->scanOrder == scanOrder;
    const ListingDigest listing = digestOf(roots);
    const bool sameListing = last_ && last_->listing == listing;
    if (sameReviews && sameListing) {
        pass.reviews = last_->reviews;
        pass.signature = lastSignature(roots);
        return pass;
    }

    Assembled next;
    if (sameReviews) {
        next.reviews = last_->reviews;
    } else {
        std::vector<std::size_t> order(scanOrder.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return scanOrder[a]->createdAt > scanOrder[b]->createdAt;
        });
        // A review parsed in this pass is moved into the list, not copied;
        // the cache then holds each review as a view into the list, so the
        // list is the only copy.
        auto reviews = std::make_shared<std::vector<QevReview>>();
        reviews->reserve(order.size());
        std::unordered_map<const QevReview*, std::size_t> placed;
        for (std::size_t i : order) {
            const QevReview* held = scanOrder[i].get();
            if (auto again = placed.find(held); again != placed.end()) {
                reviews->push_back((*reviews)[again->second]);
                continue;
            }
            placed.emplace(held, reviews->size());
            if (auto fresh = fresh_.find(held); fresh != fresh_.end()) {
                // Its entry's key views the path about to move: the entry
                // is taken out first and put back under the moved one.
                std::optional<Entries::node_type> entry;
                if (auto it = entries_.find(held->path); it != entries_.end() && it->second.review.get() == held)
                    entry = entries_.extract(it);
                reviews->push_back(std::move(*fresh->second));
                if (entry) {
                    entry->mapped().review = SharedReview(reviews, &reviews->back());
                    if (!entry->mapped().ownPath) entry->key() = reviews->back().path;
                    entries_.insert(std::move(*entry));
                }
            } else {
                reviews->push_back(*held);
            }
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            const SharedReview view(reviews, &(*reviews)[k]);
            SharedReview& slot = scanOrder[order[k]];
            if (auto entry = entries_.find(view->path); entry != entries_.end() && entry->second.review == slot)
                replaceReview(entry, view);
            slot = view;
        }
        next.reviews = std::move(reviews);
    }
    pass.signature = sameListing ? lastSignature(roots) : signatureLines(roots);
    next.listing = listing;
    next.signature = pass.signature;
    next.scanOrder = std::move(scanOrder);
    pass.reviews = next.reviews;
    last_ = std::move(next);
    // The parsed reviews now live in the list; what they were moved out of
    // goes, and with it the pages the reads and the replaced list held.
    fresh_.clear();
    if (pass.parses > 0 || !sameReviews) {
        texts_.prune();
        releaseFreedMemory();
    }
    return pass;
}

void QevReviewCache::forget(const std::vector<std::string>& roots, const std::unordered_set<std::string>& except) {
    std::lock_guard guard(lock_);
    const auto rootPrefixes = prefixes(roots);
    std::erase_if(entries_, [&](const auto& item) {
        return !except.contains(std::string(item.first)) && under(item.first, rootPrefixes);
    });
}

std::size_t QevReviewCache::entryCount() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

namespace QevService {

QevReviewCache::Pass scanReviews(const QevConfig& config, QevReviewCache& cache, const QevScanContext& context) {
    QevAckedIds acked = ackedIds(context.defaults);
    QevReviewCache::Parse parse(
        [&](std::string_view bytes, const std::string& path) {
            return parseReview(bytes, path, acked, context.clock, &cache.texts());
        },
        [&](std::string_view bytes, const std::string& path) {
            return parseReview(bytes, path, acked, context.clock, &cache.texts(), FindingBodies::leftOut);
        });
    QevReviewCache::Parsed parsed = [&](const QevReview& review) { noteAttributionClaim(review, context); };
    std::vector<QevReviewCache::RootListing> roots;
    roots.reserve(config.watchRoots.size());
    for (const auto& root : config.watchRoots) {
        // The stat that lists a record is its stamp: one stat per record.
        std::vector<QevReviewCache::Stamp> stamps;
        auto paths = QevFindingsListing::read(root, [&](const struct stat& st) {
                         stamps.push_back(QevReviewCache::Stamp::of(st));
                     }).takeRecords();
        auto& listed = roots.emplace_back(QevReviewCache::RootListing{root, std::nullopt});
        if (!paths) continue;
        auto& records = listed.records.emplace();
        records.reserve(paths->size());
        for (std::size_t i = 0; i < paths->size(); ++i) records.push_back({std::move((*paths)[i]), stamps[i]});
    }
    return cache.scan(std::move(roots), acked, parse, parsed);
}

}  // namespace QevService

}  // namespace qevkit
