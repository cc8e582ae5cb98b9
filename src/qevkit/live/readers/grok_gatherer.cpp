/*
 * Reads Grok's session store into live candidates. `gatherGrok` lists the project folders, and
 * then the session folders, under the first root's "sessions" folder. It dates each session by its
 * first existing activity file, enriches it from summary.json through `summary`, and keeps it when
 * it is recent or listed by `activeSessions`. Both readers memoise through the monitor's
 * transcript reader, keyed by a tag and the file path, and read at most storeFileReadLimit bytes.
 */
#include "qevkit/live/readers/grok_gatherer.h"

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "qevkit/live/readers/store_item.h"

namespace qevkit::GrokGatherer {

namespace {

// The order is the priority: the model id wins over the agent name when both are non-empty.
constexpr std::array<std::string_view, 2> kRoleMembers{"current_model_id", "agent_name"};
constexpr std::array<std::string_view, 2> kTitleMembers{"generated_title", "session_summary"};
// Every top-level member that summary uses is requested up front, so one parse serves all of them;
// "cwd" is read from the nested "info" object.
constexpr std::array<std::string_view, 5> kSummaryMembers{"current_model_id", "agent_name", "last_active_at",
                                                          "generated_title", "session_summary"};
constexpr std::array<std::string_view, 1> kInfoMembers{"cwd"};

}  // namespace

std::set<std::string> activeSessions(const LiveMonitor& monitor, const std::string& path) {
    return monitor.transcripts->memoized("grok-active", path, [&] {
        std::set<std::string> ids;
        auto bytes = monitor.transcripts->readAllWithin(path, LiveMonitor::storeFileReadLimit);
        // When the file yields no bytes, the result is an empty set, so no session counts as
        // active.
        if (!bytes) return ids;
        auto value = BoundedJson::parse(*bytes);
        if (!value.is_array()) return ids;
        // Every element is checked before any id is taken, so a single non-object element empties
        // the whole set rather than keeping the ids before it.
        for (const auto& element : value)
            if (!element.is_object()) return std::set<std::string>{};
        for (const auto& element : value) {
            auto id = element.find("session_id");
            // Elements without a string "session_id" are skipped without affecting the others.
            if (id != element.end() && id->is_string()) ids.insert(id->get<std::string>());
        }
        return ids;
    });
}

std::optional<GrokSummary> summary(const LiveMonitor& monitor, const std::string& path) {
    return monitor.transcripts->memoized("grok-summary", path, [&]() -> std::optional<GrokSummary> {
        auto bytes = monitor.transcripts->readAllWithin(path, LiveMonitor::storeFileReadLimit);
        if (!bytes) return std::nullopt;
        auto value = JsonObjectStrings::parse(*bytes, {kSummaryMembers, "info", kInfoMembers});
        if (value.shape() != JsonObjectStrings::Shape::object) return std::nullopt;
        GrokSummary s;
        s.cwd = value.firstNonEmptyNested(kInfoMembers);
        s.role = value.firstNonEmpty(kRoleMembers);
        // lastActive stays empty when the member is absent or not a string.
        if (auto last = value.string("last_active_at")) s.lastActive = IsoTimestamp::parseInternetDateTime(*last);
        // The first title member present as a string wins, even an empty one. Role and cwd, in
        // contrast, need non-empty values.
        for (auto key : kTitleMembers) {
            if (auto title = value.string(key)) {
                s.titleHint = std::string(*title);
                break;
            }
        }
        return s;
    });
}

void gatherGrok(const LiveMonitor& monitor, const std::vector<std::string>& roots, const std::string& surface,
                TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    // Only the first root is read; any further roots are ignored.
    if (roots.empty()) return;
    const std::string& root = roots.front();
    auto active = activeSessions(monitor, root + "/active_sessions.json");
    std::string sessionsFolder = root + "/sessions";
    auto projects = LiveMonitor::listEntries(sessionsFolder, surface, unreadable);
    if (!projects) return;
    for (const auto& project : *projects) {
        // Hidden entries and the ".sqlite" files beside the project folders are not sessions.
        if (project.starts_with('.') || project.ends_with(".sqlite")) continue;
        std::string projectFolder = sessionsFolder + "/" + project;
        if (!StoreItem::isFolder(projectFolder)) continue;
        auto ids = LiveMonitor::listEntries(projectFolder, surface, unreadable);
        if (!ids) continue;
        for (const auto& id : *ids) {
            std::string folder = projectFolder + "/" + id;
            if (!StoreItem::isFolder(folder)) continue;
            // Defaults to the summary path even when it does not exist, in which case the date
            // lookup fails and the session is skipped.
            std::string activityFile = folder + "/summary.json";
            // The first existing file in this order dates the session.
            for (const char* name : {"events.jsonl", "chat_history.jsonl", "summary.json"}) {
                if (StoreItem::exists(folder + "/" + name)) {
                    activityFile = folder + "/" + name;
                    break;
                }
            }
            auto date = StoreItem::modificationDate(activityFile);
            if (!date) continue;
            auto s = summary(monitor, folder + "/summary.json");
            std::string cwd = monitor.homeDirectory;
            std::string role = "grok";
            std::optional<std::string> titleHint;
            if (s) {
                // Missing summary fields fall back to the home folder and "grok", as when there is
                // no summary at all.
                cwd = s->cwd.value_or(monitor.homeDirectory);
                role = s->role.value_or("grok");
                titleHint = s->titleHint;
                // A last_active_at later than the file date replaces it; an earlier one is
                // ignored.
                if (s->lastActive && *s->lastActive > *date) date = s->lastActive;
            }
            bool isActive = active.contains(id);
            // Sessions Grok lists as active are kept whatever their dates.
            if (*date < recentCutoff && !isActive) continue;
            // The title hint falls back to the role when the summary names no title.
            into.push_back(LiveMonitor::RawCandidate{folder, *date, surface, AgentSurfaceKind::grokSessions,
                                                     LiveMonitor::TailMeta{cwd, "-", role}, isActive, id, cwd,
                                                     titleHint ? *titleHint : role});
        }
    }
}

}  // namespace qevkit::GrokGatherer
