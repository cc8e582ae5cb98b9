/*
 * Serialises presence payloads to JSON and parses them back, judges whether a remote device still
 * counts as active, and formats last-seen times and surface lists for display. Every session
 * member is required on parse except dirtyMeasured, which is written only when set and read as
 * absent when missing or null. Parsing is all-or-nothing: one bad session rejects the whole
 * payload.
 */
#include "qevkit/team/cloud/team_presence.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

nlohmann::json sessionJson(const TeamLiveSessionPresence& s) {
    nlohmann::json json{{"id", s.id},
                        {"project", s.project},
                        {"branch", s.branch},
                        {"surface", s.surface},
                        {"lastActivity", s.lastActivity},
                        {"role", s.role},
                        {"filesTouched", s.filesTouched},
                        {"isActive", s.isActive}};
    // Omitted when not measured, so readers find no member rather than a null.
    if (s.dirtyMeasured) json["dirtyMeasured"] = *s.dirtyMeasured;
    return json;
}

std::optional<TeamLiveSessionPresence> sessionOf(const nlohmann::json& json) {
    namespace M = JsonMembers;
    auto id = M::text(json, "id");
    auto project = M::text(json, "project");
    auto branch = M::text(json, "branch");
    auto surface = M::text(json, "surface");
    auto lastActivity = M::integer(json, "lastActivity");
    auto role = M::text(json, "role");
    auto files = M::integer(json, "filesTouched");
    auto active = M::flag(json, "isActive");
    if (!id || !project || !branch || !surface || !lastActivity || !role || !files || !active) return std::nullopt;
    TeamLiveSessionPresence s{*id, *project, *branch, *surface, *lastActivity, *role, *files, *active, std::nullopt};
    // Null counts as absent; any other non-boolean value rejects the session.
    if (const auto it = json.find("dirtyMeasured"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean()) return std::nullopt;
        s.dirtyMeasured = it->get<bool>();
    }
    return s;
}

}  // namespace

std::string TeamPresencePayload::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : sessions) list.push_back(sessionJson(s));
    // The replace handler substitutes invalid UTF-8 in session text instead of throwing, as dump
    // would by default.
    return nlohmann::json{{"version", version}, {"capturedAt", capturedAt}, {"sessions", list}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Returns none when the text does not parse to an object with integer version and capturedAt and a
// sessions array, or when any session fails sessionOf.
std::optional<TeamPresencePayload> TeamPresencePayload::fromJson(std::string_view text) {
    const auto json = BoundedJson::parse(text);
    auto version = JsonMembers::integer(json, "version");
    auto captured = JsonMembers::integer(json, "capturedAt");
    if (!version || !captured) return std::nullopt;
    const auto list = json.find("sessions");
    if (list == json.end() || !list->is_array()) return std::nullopt;
    TeamPresencePayload payload{*version, *captured, {}};
    for (const auto& element : *list) {
        auto session = sessionOf(element);
        if (!session) return std::nullopt;
        payload.sessions.push_back(std::move(*session));
    }
    return payload;
}

// Needs both an active session and an update no more than 300,000 ms (five minutes) old. Example:
// updatedAt 1,000,000 with nowMs 1,300,000 is active, and with 1,300,001 it is not. An updatedAt
// later than now also counts as recent.
bool TeamRemotePresence::isActiveAt(std::int64_t nowMs) const {
    const bool anyActive = std::ranges::any_of(sessions, &TeamLiveSessionPresence::isActive);
    return anyActive && nowMs - updatedAt <= 300'000;
}

namespace TeamPresenceFormatting {

// Works in seconds as doubles, and a timestamp later than now reads as just now. Each unit
// truncates toward zero: 59.9 s gives "59s ago", 3599 s gives "59m ago", and 90000 s gives "1d
// ago".
std::string relativeLastSeen(std::optional<std::int64_t> timestampMs, std::chrono::system_clock::time_point now) {
    if (!timestampMs) return "never";
    const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const double elapsed = nowSeconds - static_cast<double>(*timestampMs) / 1000.0;
    if (elapsed < 0) return L10n::shared().t("vl.services.justNow");
    const auto whole = [](double v) { return std::to_string(static_cast<std::int64_t>(v)); };
    if (elapsed < 60) return whole(elapsed) + "s ago";
    if (elapsed < 3600) return whole(elapsed / 60) + "m ago";
    if (elapsed < 86400) return whole(elapsed / 3600) + "h ago";
    return whole(elapsed / 86400) + "d ago";
}

// Surfaces are NFC-normalised before de-duplication, so differently composed forms of the same
// text merge, and std::set sorts them by byte order. The `taken++ == limit` test stops once
// `limit` entries are added, so a limit of 0 gives an empty string. Example: surfaces b,a,b,c with
// limit 2 give "a·b".
std::string surfaceChips(const std::vector<TeamLiveSessionPresence>& sessions, std::size_t limit) {
    std::set<std::string> distinct;
    for (const auto& s : sessions) distinct.insert(UnicodeText::nfc(s.surface));
    std::string out;
    std::size_t taken = 0;
    for (const auto& surface : distinct) {
        if (taken++ == limit) break;
        if (!out.empty()) out += "\u00b7";
        out += surface;
    }
    return out;
}

}  // namespace TeamPresenceFormatting

}  // namespace qevkit
