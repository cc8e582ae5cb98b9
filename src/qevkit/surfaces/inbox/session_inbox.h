#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/paths/surface_paths.h"

namespace qevkit {

// The session inbox: a review's payload and live page delivered into the
// global inbox of the support folder and into every watched repository
// (`.qev/inbox/` and `QEV_LIVE_FINDINGS.md`), the standing Grok rule, and
// the platforms' own rule files; withdrawn on acknowledgement. Nothing here
// throws or reports to the user: a file that cannot be written is skipped.
//
// Every write opens its folder below the watch root (or the home or
// support folder) refusing links on the way and at the leaf, and replaces
// the file atomically.
namespace QevSessionInject {

// The platforms' rule files, written and cleared per root by the platform
// table's owner. Either may be absent.
// Each is handed the folder to serve and the watch root it lies in, from
// which every write and removal below it is walked, refusing links.
struct PlatformSurfaces {
    std::function<void(const std::string& markdown, const nlohmann::json& payload, const std::string& root,
                       const std::string& watchRoot)>
        fanOut;
    std::function<void(const std::string& root, const std::string& watchRoot)> clearInject;
};

// One root that receives an inbox, and the watch root it lies in: the walk
// to it starts there.
struct FanoutRoot {
    std::string path;
    std::string watchRoot;
    bool operator==(const FanoutRoot&) const = default;
};

// Where the inbox reaches: the user's home folder (Grok's files) and the
// places shared with the review worker and the hooks.
struct Places {
    std::string home;
    SurfacePaths shared;
    static Places of(const AppPaths& paths) { return {paths.home, SurfacePaths::under(paths.supportFolder)}; }
};

inline constexpr const char* kLiveFileName = "QEV_LIVE_FINDINGS.md";
inline constexpr const char* kGrokRuleName = "00-qev-live-check.md";

// The primary repository, then the extra roots, then the folders of running
// Grok sessions: standardised, existing, each once. A Grok session's folder
// is kept only when it lies in one of the other roots, so another agent's
// list can never steer a write outside the watched repositories.
std::vector<FanoutRoot> fanoutTargets(const std::string& primaryRepo, const std::vector<std::string>& extraRoots,
                                      const std::string& home, bool includeGrokSessions);
std::vector<std::string> fanoutRoots(const std::string& primaryRepo, const std::vector<std::string>& extraRoots,
                                     const std::string& home, bool includeGrokSessions);

// The working folders of running Grok sessions, from
// ~/.grok/active_sessions.json: standardised, existing, each once.
std::vector<std::string> grokActiveSessionCwds(const std::string& home);

// Writes ~/.grok/rules/00-qev-live-check.md pointing at `livePath`, only
// when Grok keeps a folder in the home; whether it was written.
bool ensureGrokLiveRule(const std::string& home, const std::string& livePath);
// The rule's text.
std::string grokLiveRule(const std::string& livePath);

// The global live file, which the Grok rule points at by default.
std::string globalLivePath(const Places& places);

// Delivers a payload everywhere; true when any inbox folder or live file
// was written.
bool writeInbox(const std::string& repoRoot, const nlohmann::json& payload, const Places& places,
                const std::vector<std::string>& extraRoots, bool includeGrokSessions,
                const PlatformSurfaces& platforms = {});

// Whether an inbox record exists, is a JSON object and is not consumed.
bool isUnconsumedInboxFile(const std::string& path);

// Marks the inbox records of `ids` consumed in the global inbox, every root
// and every Grok session inside them, replaces their live pages with the
// consumed text, and clears the platforms' rule files of every root; how
// many records were marked.
int markConsumed(const std::set<std::string>& ids, const std::vector<std::string>& repoRoots, const Places& places,
                 TimePoint now, const PlatformSurfaces& platforms = {});

// The page that stands in for the live findings once `id` is acknowledged.
std::string consumedText(const std::string& id);

}  // namespace QevSessionInject

}  // namespace qevkit
