#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_review.h"
#include "support/test_clock.h"

namespace cardtest {

using testsupport::kNow;

inline qevkit::QevFindingItem finding(std::string severity, std::string title,
                                      std::optional<std::string> file = std::nullopt,
                                      std::optional<std::string> domain = std::nullopt) {
    qevkit::QevFindingItem f;
    f.severity = std::move(severity);
    f.title = std::move(title);
    f.file = std::move(file);
    f.domain = std::move(domain);
    return f;
}

inline qevkit::QevMemberResult member(std::string name, bool ran, std::vector<qevkit::QevFindingItem> findings = {}) {
    qevkit::QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.findings = std::move(findings);
    return m;
}

// A complete, read review of /w/proj made a minute before kNow.
inline qevkit::QevReview review(std::vector<qevkit::QevMemberResult> members = {}) {
    qevkit::QevReview r;
    r.id = "r1";
    r.createdAt = kNow - std::chrono::minutes(1);
    r.projectName = "proj";
    r.repoRoot = "/w/proj";
    r.scope = "last-work";
    r.triggerEvent = "stop";
    r.panelComplete = true;
    r.members = std::move(members);
    r.path = "/w/proj/.qev/findings/qev_1.json";
    r.status = "read";
    r.headline = "QEV · review";
    return r;
}

// `count` findings of one seat: "f0", "f1", ...
inline std::vector<qevkit::QevFindingItem> many(int count, const std::string& severity = "MED") {
    std::vector<qevkit::QevFindingItem> out;
    for (int i = 0; i < count; ++i) out.push_back(finding(severity, "f" + std::to_string(i), "src/f.c"));
    return out;
}

}  // namespace cardtest
