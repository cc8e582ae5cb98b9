#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/surfaces/hooks/qev_inject_hook.h"

namespace qevkit {

// Whether the review worker's hook (qev-hook.sh on Stop and SubagentStop)
// reviews each watched root, runs there without effect, or is refused by a
// linked state folder; and which user or managed entries fire in every
// session, outside the watched roots too. Reads files only.
namespace QevReviewHook {

inline const std::vector<std::string> kEvents = {"Stop", "SubagentStop"};

// What the hook does for a session folder.
struct Resolution {
    enum class Kind { reviews, refused, disabled, notConfigured };
    Kind kind = Kind::notConfigured;
    std::string path;  // reviews: the standardised folder; refused: the linked path
    bool operator==(const Resolution&) const = default;
};

// Kill switch <folder>/.qev/DISABLED (a folder there does not count), then
// .qev/config.json, then links at .qev, .qev/state, .qev/state/queue.
Resolution resolution(const std::string& sessionRoot);

struct RootStatus {
    std::string root;
    std::vector<QevInjectHook::Registration> covering;         // working and reviewing this root
    std::vector<QevInjectHook::Registration> missingThisRoot;  // working, but the root is not configured
    std::optional<std::string> refusedLink;                    // only when something would have run
    std::vector<std::string> disabledBy;
    std::vector<std::string> unreadableSettings;
    bool operator==(const RootStatus&) const = default;
};

struct OffRootRegistration {
    QevInjectHook::Scope scope = QevInjectHook::Scope::user;  // managed or user
    std::string settingsPath;
    std::string command;
    std::string scriptPath;
    std::optional<std::string> reviewedTree;  // what a session elsewhere would review
    bool operator==(const OffRootRegistration&) const = default;
};

std::vector<RootStatus> evaluate(const std::vector<std::string>& roots, const std::string& home,
                                 const std::optional<std::string>& managedSettingsPath);

// Each command reported once, however many roots share it.
std::vector<OffRootRegistration> offRootRegistrations(const std::vector<std::string>& roots, const std::string& home,
                                                      const std::optional<std::string>& managedSettingsPath);

}  // namespace QevReviewHook

}  // namespace qevkit
