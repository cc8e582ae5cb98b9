/*
 * Builders for project-overview tests, filling only the fields the overview reads: review records,
 * discovered projects and drift rows. RowsCall gathers those inputs and runs ProjectOverview::rows
 * on them with time zone "UTC". namesOf reduces the result to row names for checking order.
 */
#pragma once
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/records/qev_review.h"

namespace overviewtest {

inline const std::string kHome = "/home/dev";

enum class Kind { clean, findings, partial };

// A record read from <root>/.qev/findings/<id>.json.
inline qevkit::QevReview review(std::string id, const std::string& root, int hour, Kind kind = Kind::clean,
                                std::string severity = "HIGH") {
    qevkit::QevReview r;
    r.path = root + "/.qev/findings/" + id + ".json";
    r.id = std::move(id);
    r.repoRoot = root;
    r.projectName = "Project";
    r.scope = "last-work";
    // Hours after the epoch offset by 490000, so `hour` only sets relative order: hour 2 is one
    // hour after hour 1.
    r.createdAt = qevkit::TimePoint{std::chrono::hours(490'000 + hour)};
    // Only Kind::partial leaves the panel incomplete; clean and findings both count as complete.
    r.panelComplete = kind != Kind::partial;
    for (const char* seat : {"echo", "obsidian", "zen", "zizev"}) {
        qevkit::QevMemberResult member;
        member.name = seat;
        member.ran = true;
        member.summary = "looked";
        r.members.push_back(member);
    }
    // Kind::findings adds its one finding to the first seat, "echo".
    if (kind == Kind::findings) r.members[0].findings.push_back({.severity = severity, .title = "Unchecked index"});
    return r;
}

inline qevkit::DiscoveredProject project(std::string root, std::string name, bool watched, bool store = true) {
    // The fourth field is true whenever watched is: project(r, n, true, false) still gives true.
    return {std::move(root), std::move(name), watched, store || watched};
}

inline qevkit::DriftRow drift(const std::string& repo, qevkit::DriftVerdict verdict,
                              qevkit::DecisionStatus status = qevkit::DecisionStatus::active()) {
    qevkit::DriftRow row;
    // One counter for the whole process: ids are unique ("d1", "d2", ...) but depend on how many
    // rows earlier tests made.
    static int next = 0;
    row.decision.id = "d" + std::to_string(++next);
    row.decision.repoRoot = repo;
    row.decision.status = status;
    row.evaluation.verdict = verdict;
    return row;
}

struct RowsCall {
    std::vector<qevkit::DiscoveredProject> discovered;
    std::vector<qevkit::QevReview> reviews;
    std::vector<qevkit::DriftRow> decisions;
    // Both read flags default to true and go to rows unchanged.
    bool reviewsRead = true;
    bool decisionsRead = true;
    std::set<std::string> waiting;
    std::string home = kHome;

    std::vector<qevkit::OverviewRow> rows() const {
        return qevkit::ProjectOverview::rows(
            {discovered, reviews, decisions, home, "UTC", {}, reviewsRead, decisionsRead, waiting});
    }
};

inline std::vector<std::string> namesOf(const std::vector<qevkit::OverviewRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.name);
    return out;
}

}  // namespace overviewtest
