#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/surfaces/selftracking/self_track_status.h"

namespace qevkit::ProjectSelfTrack {

// Where the application's own checkout, the maker's second project and the
// review tool are looked for: only below the given home folder, never at a
// fixed path of some development machine.
std::vector<std::string> canonicalVantorelPaths(const std::string& home);
std::optional<std::string> resolveVantorelPath(const std::string& home);
std::vector<std::string> canonicalOxtrelPaths(const std::string& home);
std::optional<std::string> resolveOxtrelPath(const std::string& home);
// The first candidate whose folder holds qev.mjs.
std::optional<std::string> resolveQevAutoToolRoot(const std::string& home);

// Read only: what is there now.
Status status(const QevConfig& config, const std::string& home);

// Why a repairing pass stopped; the description is shown after
// "Self-track failed: ".
struct Failure {
    std::string description;
    bool operator==(const Failure&) const = default;
};

// What a repairing pass uses besides the disk.
struct Repair {
    std::string home;
    const Clock& clock;
    std::optional<AppLocale> readerLanguage;
    // Registers the review and session-inject hooks in the repository's
    // agent settings; absent, the settings are left as they are.
    std::function<std::expected<void, Failure>(const std::string& repoRoot)> ensureClaudeHooks;
};

// Lays the repository out for the review worker, links the hook runner,
// registers the hooks, brings it (and the second project) into the watch
// roots, writes the review configuration into every watched repository and
// stamps the project's identity. `config` is changed in place, so callers
// pass a copy and adopt it on success. Nothing that holds files is ever
// deleted: what stands in the hook runner's way is set aside. A watch root
// is dropped only when the folder that held it is there and in use; one
// whose disk is not mounted stays.
std::expected<Status, Failure> ensureTracking(QevConfig& config, const Repair& repair);

// The steps, open for tests.
std::expected<void, Failure> ensureQevLayout(const std::string& repoRoot, const std::string& projectId,
                                             const std::string& displayName, const Clock& clock);
std::expected<void, Failure> ensureQevAutoLink(const std::string& repoRoot, const std::string& home,
                                               const Clock& clock);
std::expected<void, Failure> stampProjectIdentity(const std::string& repoRoot, const std::string& projectId,
                                                  const std::string& displayName);
// Whether a configured root that does not exist is gone for good: its
// parent folder is there and holds other entries.
bool isGoneForGood(const std::string& root);

}  // namespace qevkit::ProjectSelfTrack
