/*
 * Builds vault inputs from fixed pieces around one moment. Each review has a single seat whose
 * shape is chosen by Outcome. The bylaws have device and enterprise scopes plus four tool
 * receipts, one drifted. A project gives every review a stamp and a listing count. The input joins
 * projects with those bylaws in English, with UTC as the zone.
 */
#pragma once
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/vault/model/vault_input.h"

// Reviews, laws and inputs the vault's tests compile from.
namespace vaulttest {

// 2025-03-04 15:00:00 UTC.
inline constexpr long long kNow = 1'741'100'400;

// A folder `real` and a link to it that the user made, under the test's
// folder; returns the link's path. When the tests run as root, root's own
// links in root's folders count as the system's, so the link is given away.
inline std::string userLinkedFolder(const std::string& real, const std::string& link) {
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink(real, link);
    // An empty return tells the caller the link could not be handed over.
    if (::getuid() == 0 && ::lchown(link.c_str(), 65534, 65534) != 0) return {};
    return link;
}

// Whole seconds since the epoch, e.g. at(kNow - 3'600) is one hour before kNow.
inline qevkit::TimePoint at(long long seconds) { return qevkit::TimePoint{std::chrono::seconds{seconds}}; }

// clean: the seat ran with no findings; withHigh: one HIGH finding; noSeatRan: the seat did not
// run; partial: the panel is marked incomplete.
enum class Outcome { clean, withHigh, noSeatRan, partial };

inline qevkit::QevReview review(const std::string& root, const std::string& name, long long when, Outcome outcome,
                                int index = 1) {
    qevkit::QevReview r;
    // The index keeps ids and finding paths distinct when a project holds several reviews, e.g.
    // index 2 gives "r2" and .../qev_2.json.
    r.id = "r" + std::to_string(index);
    r.createdAt = at(when);
    r.projectName = name;
    r.repoRoot = root;
    r.scope = "last-commit";
    r.headline = "auth review";
    r.path = root + "/.qev/findings/qev_" + std::to_string(index) + ".json";
    r.panelComplete = outcome != Outcome::partial;
    qevkit::QevMemberResult zen;
    zen.name = "zen";
    zen.ran = outcome != Outcome::noSeatRan;
    zen.summary = "read the change";
    if (outcome == Outcome::withHigh) {
        qevkit::QevFindingItem finding;
        finding.severity = "HIGH";
        finding.title = "Token logged in clear";
        finding.file = std::string("src/auth/login");
        finding.line = 42;
        zen.findings.push_back(finding);
    }
    r.members.push_back(zen);
    return r;
}

inline qevkit::VaultWords english() { return qevkit::VaultWords(qevkit::AppLocale::en, qevkit::L10n::shared()); }

// Enterprise and device present, group absent; four tools measured, one drifted.
inline qevkit::VaultBylaws law(long long capturedAt = kNow) {
    using namespace qevkit;
    // The device scope was captured a day before kNow and the enterprise scope has no capture
    // time. Both use kNow, whatever capturedAt is.
    std::vector<VaultBylawScope> scopes{
        {VaultBylawRank::device, true, "1.0.0", "Device baseline", "# Law\n## Keep secrets out\n### No force push\n",
         "devicehash", at(kNow - 86'400)},
        {VaultBylawRank::enterprise, true, "2.1", "Team baseline", "## Review every change\n", "enterprisehash",
         std::nullopt},
    };
    std::vector<VaultReceipt> rows{
        {"Claude Code", "/home/u/.claude/CLAUDE.md", VaultReceiptState::current, std::nullopt},
        {"Cursor", "/home/u/.cursor/rules", VaultReceiptState::current, std::nullopt},
        {"Grok", "/home/u/.grok/instructions.md", VaultReceiptState::current, std::nullopt},
        {"AGENTS.md (shared)", "/home/u/AGENTS.md", VaultReceiptState::drifted, at(kNow - 3'600)},
    };
    // capturedAt only moves the receipts' measurement time.
    return VaultBylaws(scopes, VaultReceipts::measured(at(capturedAt), rows));
}

inline qevkit::VaultProject project(const std::string& root, const std::string& name,
                                    std::vector<qevkit::QevReview> reviews,
                                    std::vector<qevkit::VaultDecision> decisions = {}) {
    std::vector<std::string> stamps;
    // One stamp per review, its path with a fixed suffix.
    for (const auto& r : reviews) stamps.push_back(r.path + "|1:2:3:4.5:6.7");
    return qevkit::VaultProject(root, name, qevkit::VaultListing::read(static_cast<std::int64_t>(reviews.size())),
                                std::move(reviews), std::move(decisions), stamps);
}

inline qevkit::VaultInput input(std::vector<qevkit::VaultProject> projects, long long now = kNow) {
    // The bylaws are always built at the default kNow; `now` only sets the input's own time.
    return qevkit::VaultInput(at(now), "UTC", std::move(projects), law(), qevkit::AppLocale::en,
                              qevkit::L10n::shared());
}

}  // namespace vaulttest
