/*
 * Collects the files that review findings name, each tied to the watch root whose .qev folder
 * holds the review's record, and matches a bare file name against them to build an open plan.
 * Paths are standardised first so that differently written roots compare equal. preferredEditor
 * runs the file gate again and asks the registry which editor the desktop prefers.
 */
#include "qevkit/findings/places/finding_places.h"

#include <algorithm>
#include <set>
#include <utility>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::FindingPlaces {

namespace {

// A root and a record path written differently for the same folder (a
// leading "~", doubled or trailing separators, "." components) compare equal
// once standardised.
std::string standardized(const std::string& path, const std::string& home) {
    return LexicalPath::standardize(path, {.home = home,
                                           .relativeParents = LexicalPath::RelativeParents::keptAsWritten,
                                           .nothingLeft = LexicalPath::NothingLeft::dot});
}

}  // namespace

std::vector<FindingPlaceCandidate> candidates(const std::vector<QevReview>& reviews,
                                              const std::vector<std::string>& roots, const std::string& home) {
    std::vector<std::string> ordered;
    ordered.reserve(roots.size());
    for (const std::string& root : roots) ordered.push_back(standardized(root, home));
    // Longest roots come first, so a record under both "/w" and "/w/sub" goes to "/w/sub";
    // stable_sort keeps the given order among roots of equal length.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    std::vector<FindingPlaceCandidate> out;
    for (const QevReview& review : reviews) {
        const std::string path = standardized(review.path, home);
        auto root = std::find_if(ordered.begin(), ordered.end(), [&](const std::string& r) {
            // A root ending in "/", such as "/", already has its separator, so the prefix is
            // "/.qev/" rather than "//.qev/".
            return path.starts_with(r.ends_with('/') ? r + ".qev/" : r + "/.qev/");
        });
        if (root == ordered.end()) continue;
        for (const QevMemberResult& member : review.members)
            for (const QevFindingItem& finding : member.findings)
                if (finding.file && !finding.file->empty()) out.push_back({*root, *finding.file, finding.line});
    }
    return out;
}

std::optional<Resolved> resolve(const std::string& name, std::optional<std::int64_t> line,
                                const std::vector<FindingPlaceCandidate>& candidates,
                                const std::vector<FindingEditor>& installed, std::optional<FindingEditor> preferred) {
    const FindingPlaceCandidate* found = nullptr;
    std::set<std::pair<std::string, std::string>> seen;
    for (const FindingPlaceCandidate& candidate : candidates) {
        if (LexicalPath::lastComponent(candidate.file) != name) continue;
        if (line && candidate.line != line) continue;
        // A file named by several findings under the same root counts once, so repeats do not make
        // the name ambiguous; a second distinct root or file does.
        if (!seen.insert({candidate.root, candidate.file}).second) continue;
        if (found) return std::nullopt;  // the name is ambiguous
        found = &candidate;
    }
    if (!found) return std::nullopt;
    // Without a requested line, the candidate's own line is used, and that may itself be none.
    const std::optional<std::int64_t> used = line ? line : found->line;
    return Resolved{FindingOpenPlan::make(found->file, used, found->root, installed, preferred), found->file, used,
                    found->root};
}

std::optional<FindingEditor> preferredEditor(const Resolved& place, const EditorRegistry& registry) {
    const auto gated = FindingFileGate::resolve(place.file, place.root);
    // The registry is asked about the gate's real path, not the file as the finding wrote it.
    if (!gated) return std::nullopt;
    return registry.preferred(*gated);
}

}  // namespace qevkit::FindingPlaces
