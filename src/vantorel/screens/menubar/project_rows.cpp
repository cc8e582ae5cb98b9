#include "vantorel/screens/menubar/project_rows.h"

#include <filesystem>
#include <map>

#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/project_ordering.h"

namespace vantorel::ProjectRows {

using HonestKind = qevkit::HonestState::Kind;

std::string displayPath(const std::string& root, const std::string& home) {
    if (!home.empty() && root == home) return "~";
    if (!home.empty() && root.size() > home.size() && root.compare(0, home.size(), home) == 0 &&
        root[home.size()] == '/')
        return "~" + root.substr(home.size());
    return root;
}

std::set<std::string> recordsWaiting(const std::vector<qevkit::DiscoveredProject>& projects) {
    std::set<std::string> waiting;
    for (const qevkit::DiscoveredProject& project : projects) {
        if (project.watched || !project.hasQevStore) continue;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(project.root) / ".qev" / "findings";
        if (std::filesystem::is_symlink(folder, error)) continue;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".json" && it->is_regular_file(error)) {
                waiting.insert(project.root);
                break;
            }
    }
    return waiting;
}

std::vector<OverviewRow> make(const std::vector<qevkit::DiscoveredProject>& discovered,
                              const std::vector<qevkit::QevReview>& reviews, const std::string& home, bool reviewsRead,
                              const std::set<std::string>& recordsWaiting) {
    std::map<std::string, const qevkit::QevReview*> newest;
    for (const qevkit::QevReview& review : reviews) {
        const std::string root = qevkit::ProjectDiscovery::standard(review.repoRoot, home);
        auto [it, inserted] = newest.emplace(root, &review);
        if (!inserted && review.createdAt > it->second->createdAt) it->second = &review;
    }
    struct Entry {
        OverviewRow row;
        qevkit::ProjectOrdering::Key key;
    };
    std::vector<Entry> entries;
    for (const qevkit::DiscoveredProject& project : discovered) {
        Entry e;
        e.row.root = project.root;
        e.row.name = project.name;
        e.row.displayPath = displayPath(project.root, home);
        e.row.watched = project.watched;
        e.key.watched = project.watched;
        e.key.hasReviewSetUp = project.watched || project.hasQevStore;
        e.key.name = project.name;
        e.key.hasRecords = recordsWaiting.contains(project.root);
        const auto found = newest.find(project.root);
        if (project.watched) {
            if (!reviewsRead) {
                e.row.standing = {OverviewStanding::Kind::notReadYet};
            } else if (found == newest.end()) {
                e.row.standing = {OverviewStanding::Kind::review, HonestKind::neverOpened};
                e.key.kind = HonestKind::neverOpened;
            } else {
                const HonestKind kind = qevkit::HonestState::of(*found->second).kind();
                e.row.standing = {OverviewStanding::Kind::review, kind};
                e.row.newestReviewID = found->second->id;
                e.key.kind = kind;
                e.key.newest = found->second->createdAt;
                e.key.hasRecords = true;
            }
        } else {
            e.row.standing = {project.hasQevStore ? OverviewStanding::Kind::notWatched
                                                  : OverviewStanding::Kind::noReviewSetUp};
        }
        entries.push_back(std::move(e));
    }
    entries = qevkit::ProjectOrdering::sorted(std::move(entries), [](const Entry& e) { return e.key; });
    std::vector<OverviewRow> rows;
    rows.reserve(entries.size());
    for (Entry& e : entries) rows.push_back(std::move(e.row));
    return rows;
}

Reading read(const std::vector<qevkit::DiscoveredProject>& discovered,
             const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews, const std::string& home,
             bool reviewsRead, const std::set<std::string>& recordsWaiting,
             std::span<const qevkit::QevSeatVerdict> verdicts) {
    Reading reading;
    reading.rows = make(discovered, *reviews, home, reviewsRead, recordsWaiting);
    std::map<std::string_view, const qevkit::QevReview*> byId;
    for (const auto& row : reading.rows)
        if (row.newestReviewID) byId.emplace(*row.newestReviewID, nullptr);
    for (const qevkit::QevReview& review : *reviews)
        if (auto it = byId.find(review.id); it != byId.end() && !it->second) it->second = &review;
    for (const auto& [id, review] : byId) {
        // The finding keeps the shared list alive, not a copy of its record.
        if (review &&
            qevkit::SeatJudgement::worstUnjudged(std::shared_ptr<const qevkit::QevReview>(reviews, review), verdicts))
            reading.unjudged.insert(std::string(id));
    }
    reading.madeOn = std::this_thread::get_id();
    return reading;
}

}  // namespace vantorel::ProjectRows
