/*
 * Builds the uncached review list from the configured watch roots, and the views the application
 * filters and picks projects from. scanReviews lists each root's findings and parses every record
 * against the acknowledged ids and the clock. It notes any attribution claim, then sorts the
 * reviews newest first. filterReviews and matchesSearch share one lowercased haystack per review.
 * projectPickerEntries pairs the configured roots with the roots read back from review paths,
 * resolving both through the caller's canonical root cache.
 */
#include "qevkit/review/records/qev_review_scan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_severity_ladder.h"

namespace qevkit::QevService {

void sortNewestFirst(std::vector<QevReview>& reviews) {
    // The comparison is a strict greater-than, so reviews with equal createdAt count as equivalent
    // and stable_sort keeps them in the order given.
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const QevReview& a, const QevReview& b) { return a.createdAt > b.createdAt; });
}

void noteAttributionClaim(const QevReview& review, const QevScanContext& context) {
    if (auto claim = attributionClaim(review, context.roots)) context.claims.note(review.id, *claim);
}

std::vector<QevReview> scanReviews(const QevConfig& config, const QevScanContext& context) {
    // The acknowledged ids are read once, so every record of the scan is parsed against the same
    // set.
    QevAckedIds acked = ackedIds(context.defaults);
    std::vector<QevReview> reviews;
    for (const auto& root : config.watchRoots) {
        QevFindingsListing listing = QevFindingsListing::read(root);
        const auto* paths = listing.records();
        // A root whose findings folder cannot be listed gives no paths and is skipped rather than
        // ending the scan.
        if (!paths) continue;
        for (const auto& path : *paths) {
            auto review = parseReview(path, acked, context.clock);
            if (!review) continue;
            noteAttributionClaim(*review, context);
            reviews.push_back(std::move(*review));
        }
    }
    sortNewestFirst(reviews);
    return reviews;
}

namespace {

// The fields are joined with spaces and lowercased once, so a lowercased needle matches in any
// case; a needle holding a space may also span two adjacent fields.
std::string haystack(const QevReview& review) {
    std::string text = review.projectName + " " + review.projectId + " " + review.repoRoot + " " + review.headline +
                       " " + review.scope + " " + review.maxSeverity();
    // The search field promises repos, titles and files: what the review
    // covered (a commit, a range) and each finding's title and file too.
    if (auto target = review.targetLabel()) text += " " + *target;
    for (const auto& member : review.members)
        for (const auto& finding : member.findings) {
            text += " " + finding.title;
            if (finding.file) text += " " + *finding.file;
        }
    return UnicodeText::lowercased(text);
}

}  // namespace

bool matchesSearch(const QevReview& review, std::string_view search) {
    const std::string needle = UnicodeText::lowercased(UnicodeText::trimmed(search));
    // A needle that is empty after trimming, such as three spaces, matches every review without
    // building the haystack.
    return needle.empty() || haystack(review).find(needle) != std::string::npos;
}

std::vector<QevReview> filterReviews(const std::vector<QevReview>& reviews, std::string_view projectKey,
                                     std::string_view search, CanonicalRootCache& roots) {
    std::string_view key = UnicodeText::trimmed(projectKey);
    std::string needle = UnicodeText::lowercased(UnicodeText::trimmed(search));
    constexpr std::string_view kNamePrefix = "name:";
    // A key starting with "name:" matches projectId; any other non-empty key is a root path,
    // resolved to canonical form once, before the loop.
    bool byName = key.starts_with(kNamePrefix);
    std::string wantedRoot;
    if (!key.empty() && !byName) wantedRoot = roots.resolve(std::string(key));

    std::vector<QevReview> out;
    for (const auto& review : reviews) {
        bool project = key.empty();
        if (!project && byName) project = review.projectId == key.substr(kNamePrefix.size());
        if (!project && !byName) {
            // A review whose root cannot be read from its path never matches a root key.
            auto read = readFromRoot(review.path);
            project = read && roots.resolve(*read) == wantedRoot;
        }
        if (!project) continue;
        if (!needle.empty() && haystack(review).find(needle) == std::string::npos) continue;
        out.push_back(review);
    }
    return out;
}

std::vector<QevProjectPickerEntry> projectPickerEntries(const QevConfig& config, const std::vector<QevReview>& reviews,
                                                        CanonicalRootCache& roots) {
    std::unordered_set<std::string> seen;
    std::vector<QevProjectPickerEntry> entries;
    std::vector<std::optional<std::string>> readRoots;
    readRoots.reserve(reviews.size());
    // The first record read from each canonical root, each root resolved once.
    std::unordered_map<std::string, std::size_t> firstOfRoot;
    for (std::size_t i = 0; i < reviews.size(); ++i) {
        readRoots.push_back(readFromRoot(reviews[i].path));
        // try_emplace keeps the first index seen per canonical root, so the earliest review in the
        // list supplies that root's title.
        if (readRoots.back()) firstOfRoot.try_emplace(roots.resolve(*readRoots.back()), i);
    }

    for (const auto& configured : config.watchRoots) {
        std::string root = standardizedRoot(configured, roots.home());
        // Empty standardised roots are skipped, and roots equal after standardising appear once,
        // the first configured winning.
        if (root.empty() || !seen.insert(root).second) continue;
        std::string canonical = roots.resolve(root);
        std::optional<std::string> title;
        if (auto first = firstOfRoot.find(canonical); first != firstOfRoot.end())
            title = reviews[first->second].projectName;
        // With no review read from the root, the title is the last path component: "/home/u/app"
        // gives "app", and a root without a slash is used whole.
        if (!title) {
            auto slash = root.rfind('/');
            title = slash == std::string::npos ? root : root.substr(slash + 1);
        }
        entries.push_back({root, std::move(*title), root});
    }
    // Adds projects met only in reviews, under their standardised read root or "name:<projectId>".
    // `seen` holds both kinds of id, so each project appears once.
    for (std::size_t i = 0; i < reviews.size(); ++i) {
        std::string root = readRoots[i] ? standardizedRoot(*readRoots[i], roots.home()) : std::string();
        std::string id = root.empty() ? "name:" + reviews[i].projectId : root;
        if (!seen.insert(id).second) continue;
        entries.push_back({std::move(id), reviews[i].projectName, std::move(root)});
    }
    return entries;
}

}  // namespace qevkit::QevService
