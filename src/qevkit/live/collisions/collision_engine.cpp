/*
 * Groups active sessions by git root and turns each shared root into a Collision record. Groups
 * keep the order in which their roots first appear. A collision is hard only when two distinct
 * session ids claim one attributed dirty path. The results are then stable-sorted by group size.
 * The same record feeds the English detail text and a hash that agrees with the defaulted
 * equality.
 */
#include "qevkit/live/collisions/collision_engine.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit {

// Names at most the first four overlapping paths (ascending) and adds a count of the rest. With 6
// paths the text ends "a, b, c, d +2 more", and with exactly 4 no suffix appears.
std::string Collision::detail() const {
    std::string text = std::to_string(sessionCount) + " active sessions share git root " + gitRoot;
    if (overlappingPaths.empty()) return text + ". No per-session dirty-path overlap is proven.";
    text += ". Transcript-attributed dirty path overlap: ";
    for (std::size_t i = 0; i < std::min<std::size_t>(4, overlappingPaths.size()); ++i) {
        if (i > 0) text += ", ";
        text += overlappingPaths[i];
    }
    if (overlappingPaths.size() >= 5) text += " +" + std::to_string(overlappingPaths.size() - 4) + " more";
    return text;
}

std::vector<Collision> CollisionEngine::detect(const std::vector<LiveSession>& sessions) {
    // Groups in the order their roots first appear.
    std::vector<std::pair<std::string, std::vector<const LiveSession*>>> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (const auto& s : sessions) {
        // Inactive sessions and sessions without a git root never join a group, so they can never
        // collide.
        if (!s.isActive || !s.gitRoot) continue;
        // try_emplace reserves the next group index only when the root is new. Later sessions with
        // that root reuse the index.
        auto [it, isNew] = groupOf.try_emplace(*s.gitRoot, groups.size());
        if (isNew) groups.push_back({*s.gitRoot, {}});
        groups[it->second].second.push_back(&s);
    }

    std::vector<Collision> collisions;
    for (const auto& [root, members] : groups) {
        if (members.size() < 2) continue;
        // A set of ids per path means a session listing one path twice still counts once. A path
        // proves overlap only with two distinct ids.
        std::map<std::string, std::set<std::string>> idsByPath;
        for (const auto* s : members)
            for (const auto& path : s->attributedDirtyPaths) idsByPath[path].insert(s->id);
        Collision c;
        for (const auto& [path, ids] : idsByPath)  // std::map: ascending already
            if (ids.size() >= 2) c.overlappingPaths.push_back(path);
        // Severity is decided before the list is cut to maxOverlappingPaths, so a long overlap
        // stays hard after the cut.
        c.severity = c.overlappingPaths.empty() ? CollisionSeverity::soft : CollisionSeverity::hard;
        if (c.overlappingPaths.size() > Collision::maxOverlappingPaths)
            c.overlappingPaths.resize(Collision::maxOverlappingPaths);
        c.projectLabel = LexicalPath::lastComponent(root);
        // lastComponent returns empty for "/", so the root itself becomes the label.
        if (c.projectLabel.empty()) c.projectLabel = root;
        c.id = "collision.root." + root;
        c.gitRoot = root;
        for (const auto* s : members) c.sessionIds.push_back(s->id);
        std::sort(c.sessionIds.begin(), c.sessionIds.end());
        c.sessionCount = static_cast<std::int64_t>(members.size());
        collisions.push_back(std::move(c));
    }
    // stable_sort keeps the first-appearance order among groups of equal size.
    std::stable_sort(collisions.begin(), collisions.end(),
                     [](const Collision& a, const Collision& b) { return a.sessionCount > b.sessionCount; });
    return collisions;
}

}  // namespace qevkit

// Mixes every field that operator== compares, so equal collisions hash equal.
std::size_t std::hash<qevkit::Collision>::operator()(const qevkit::Collision& c) const noexcept {
    std::size_t h = 0;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    std::hash<std::string> text;
    mix(text(c.id));
    mix(text(c.gitRoot));
    mix(text(c.projectLabel));
    mix(text(std::string(qevkit::rawValue(c.severity))));
    for (const auto& s : c.sessionIds) mix(text(s));
    // A fixed marker between the two lists. Without it, ids ["a"] with no paths and no ids with
    // paths ["a"] would feed the same sequence into mix.
    mix(0xA5);
    for (const auto& p : c.overlappingPaths) mix(text(p));
    mix(std::hash<std::int64_t>{}(c.sessionCount));
    return h;
}
