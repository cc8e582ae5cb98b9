/*
 * Builds, writes and reads the continuity manifest. make groups sessions by git root, merging
 * their dirty and claimed paths into sets, so each worktree's dirty list comes out unique and
 * ascending. Every dirty path no lane claims is listed as unattributed, while lanes keep the order
 * given. encode writes the manifest through continuityJsonText and leaves absent optionals out.
 * decode requires each non-optional key and rejects the whole manifest when any single worktree,
 * lane or unattributed entry fails.
 */
#include "qevkit/continuity/manifest/continuity_manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"

namespace qevkit {

namespace {

using JsonMembers::text;
using JsonMembers::texts;

// What make accumulates for one git root: the union of dirty paths, the union of claimed paths,
// the first usable branch, and whether any session could not measure its dirty files.
struct Gathered {
    std::set<std::string> dirty;
    std::set<std::string> claimed;
    std::optional<std::string> branch;
    bool unmeasured = false;
};

// Missing and null both count as absent; another type does not decode.
bool optionalText(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
    auto it = object.find(key);
    // Returning true with out untouched leaves the field none, both for a missing key and for an
    // explicit null.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A missing key, a non-string value or a date outside the whole-second form all give none, which
// fails the enclosing object.
std::optional<TimePoint> date(const nlohmann::json& object, const char* key) {
    auto value = text(object, key);
    if (!value) return std::nullopt;
    return ContinuityTime::parseInternetSeconds(*value);
}

std::optional<ContinuityManifest::Lane> decodeLane(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    ContinuityManifest::Lane lane;
    auto laneID = text(value, "laneID"), surface = text(value, "surface"), cwd = text(value, "cwd"),
         branch = text(value, "branch");
    auto last = date(value, "lastActivity");
    auto attributed = texts(value, "attributed");
    // Any required key that is missing or of the wrong type fails the whole lane.
    if (!laneID || !surface || !cwd || !branch || !last || !attributed) return std::nullopt;
    if (!optionalText(value, "worktree", lane.worktree) || !optionalText(value, "transcriptPath", lane.transcriptPath))
        return std::nullopt;
    // A null brief counts as absent, but a brief that is present and invalid fails the lane.
    if (auto brief = value.find("brief"); brief != value.end() && !brief->is_null()) {
        lane.brief = ContinuityBrief::fromJson(*brief);
        if (!lane.brief) return std::nullopt;
    }
    lane.laneID = *laneID;
    lane.surface = *surface;
    lane.cwd = *cwd;
    lane.branch = *branch;
    lane.lastActivity = *last;
    lane.attributed = std::move(*attributed);
    return lane;
}

std::optional<ContinuityManifest::Worktree> decodeWorktree(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    ContinuityManifest::Worktree tree;
    auto root = text(value, "root");
    auto dirty = texts(value, "dirty");
    if (!root || !dirty || !optionalText(value, "branch", tree.branch)) return std::nullopt;
    // Null counts as absent here too; any other non-boolean value fails the worktree.
    if (auto unmeasured = value.find("dirtyUnmeasured"); unmeasured != value.end() && !unmeasured->is_null()) {
        if (!unmeasured->is_boolean()) return std::nullopt;
        tree.dirtyUnmeasured = unmeasured->get<bool>();
    }
    tree.root = *root;
    tree.dirty = std::move(*dirty);
    return tree;
}

// All or nothing: a missing key, a non-array value or one bad element gives none, while an empty
// array gives an empty, valid list.
template <class T, class F>
std::optional<std::vector<T>> list(const nlohmann::json& object, const char* key, F decodeOne) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return std::nullopt;
    std::vector<T> out;
    for (const auto& element : *it) {
        auto one = decodeOne(element);
        if (!one) return std::nullopt;
        out.push_back(std::move(*one));
    }
    return out;
}

}  // namespace

ContinuityManifest ContinuityManifest::make(const ContinuityProject& project, const std::vector<LiveSession>& lanes,
                                            const std::string& version, TimePoint now,
                                            const std::map<std::string, ContinuityBrief>& briefs) {
    std::map<std::string, Gathered> byRoot;
    for (const LiveSession& s : lanes) {
        if (!s.gitRoot) continue;
        // A session without a git root adds no worktree but is still listed as a lane below.
        Gathered& g = byRoot[*s.gitRoot];
        g.dirty.insert(s.dirtyPaths.begin(), s.dirtyPaths.end());
        if (s.dirtyUnmeasured) g.unmeasured = true;
        g.claimed.insert(s.attributedDirtyPaths.begin(), s.attributedDirtyPaths.end());
        // The first session in the given order whose branch is not "-" names the branch. For
        // sessions reporting "-", "main", "dev" the branch is "main"; if every session reports
        // "-", it stays absent.
        if (!g.branch && s.branch != "-") g.branch = s.branch;
    }
    ContinuityManifest m;
    m.project = project;
    m.generatedAt = now;
    m.version = version;
    // std::map iterates by key, so worktrees come out with roots ascending.
    for (const auto& [root, g] : byRoot) {
        Worktree tree{root, g.branch, {g.dirty.begin(), g.dirty.end()}, std::nullopt};
        // When every session measured its files, dirtyUnmeasured stays absent rather than false.
        if (g.unmeasured) tree.dirtyUnmeasured = true;
        for (const std::string& path : tree.dirty)
            if (!g.claimed.contains(path)) m.unattributed.push_back({root, path});
        m.worktrees.push_back(std::move(tree));
    }
    for (const LiveSession& s : lanes) {
        Lane lane;
        // An empty lane id falls back to the short session id, and briefs are looked up under the
        // id chosen here.
        lane.laneID = s.laneID.empty() ? s.sessionShort : s.laneID;
        lane.surface = s.surface;
        lane.cwd = s.cwd;
        lane.worktree = s.gitRoot;
        lane.branch = s.branch;
        lane.transcriptPath = s.transcriptPath;
        lane.lastActivity = s.lastActivity;
        lane.attributed = s.attributedDirtyPaths;
        // Sorted so that the output does not depend on session order; repeated paths are kept.
        std::sort(lane.attributed.begin(), lane.attributed.end());
        if (auto it = briefs.find(lane.laneID); it != briefs.end()) lane.brief = it->second;
        m.lanes.push_back(std::move(lane));
    }
    return m;
}

std::string ContinuityManifest::encode() const {
    nlohmann::json out = nlohmann::json::object();
    out["schema"] = schema;
    out["project"] = nlohmann::json(project.toJson());
    out["generatedAt"] = ContinuityTime::internetSeconds(generatedAt);
    out["version"] = version;
    out["worktrees"] = nlohmann::json::array();
    for (const Worktree& t : worktrees) {
        nlohmann::json w = {{"root", t.root}, {"dirty", t.dirty}};
        if (t.branch) w["branch"] = *t.branch;
        if (t.dirtyUnmeasured) w["dirtyUnmeasured"] = *t.dirtyUnmeasured;
        out["worktrees"].push_back(std::move(w));
    }
    out["lanes"] = nlohmann::json::array();
    for (const Lane& l : lanes) {
        nlohmann::json lane = {{"laneID", l.laneID},
                               {"surface", l.surface},
                               {"cwd", l.cwd},
                               {"branch", l.branch},
                               {"lastActivity", ContinuityTime::internetSeconds(l.lastActivity)},
                               {"attributed", l.attributed}};
        if (l.worktree) lane["worktree"] = *l.worktree;
        if (l.transcriptPath) lane["transcriptPath"] = *l.transcriptPath;
        if (l.brief) lane["brief"] = l.brief->toJson();
        out["lanes"].push_back(std::move(lane));
    }
    out["unattributed"] = nlohmann::json::array();
    for (const Unattributed& u : unattributed) out["unattributed"].push_back({{"root", u.root}, {"path", u.path}});
    return continuityJsonText(out);
}

std::optional<ContinuityManifest> ContinuityManifest::decode(std::string_view bytes) {
    const nlohmann::json value = BoundedJson::parse(bytes);
    if (!value.is_object()) return std::nullopt;
    ContinuityManifest m;
    auto schema = text(value, "schema");
    auto version = text(value, "version");
    auto generated = date(value, "generatedAt");
    auto project = value.find("project");
    // The project key must be present, and ContinuityProject::fromJson then decides whether its
    // content is valid.
    if (!schema || !version || !generated || project == value.end()) return std::nullopt;
    auto identity = ContinuityProject::fromJson(*project);
    if (!identity) return std::nullopt;
    auto worktrees = list<Worktree>(value, "worktrees", decodeWorktree);
    auto lanes = list<Lane>(value, "lanes", decodeLane);
    // An entry needs both root and path as strings; otherwise the whole list, and with it the
    // manifest, fails.
    auto unattributed = list<Unattributed>(value, "unattributed", [](const nlohmann::json& u) {
        std::optional<Unattributed> out;
        if (!u.is_object()) return out;
        auto root = text(u, "root"), path = text(u, "path");
        if (root && path) out = Unattributed{*root, *path};
        return out;
    });
    if (!worktrees || !lanes || !unattributed) return std::nullopt;
    // The schema string is kept exactly as read.
    m.schema = *schema;
    m.project = *identity;
    m.generatedAt = *generated;
    m.version = *version;
    m.worktrees = std::move(*worktrees);
    m.lanes = std::move(*lanes);
    m.unattributed = std::move(*unattributed);
    return m;
}

}  // namespace qevkit
