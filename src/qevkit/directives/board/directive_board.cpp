/*
 * Reads directives from a bus folder under the home directory. Each directive is a Markdown file
 * whose JSON front matter sits between "---" lines, optionally paired with a JSON state file, and
 * read turns them into rows ordered for display. It checks that both folders are real directories,
 * lists the directive folder in sorted order, keeps only names that match the id pattern, reads
 * each within a size cap, requires valid UTF-8 and parsable front matter, merges in any state, and
 * sorts the rows. A missing folder means nothing was issued. A bad directive file makes the whole
 * reading Unreadable and names its path, while a missing or bad state file only leaves that row at
 * its defaults.
 */
#include "qevkit/directives/board/directive_board.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "qevkit/directives/record/directive_text.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::DirectiveBoard {

namespace {

using JsonMembers::text;
using nlohmann::json;

// An id is "vld-" followed by exactly 16 lowercase hex digits, 20 characters in all; uppercase hex
// is rejected.
bool isDirectiveId(std::string_view id) {
    if (id.size() != 20 || !id.starts_with("vld-")) return false;
    return std::all_of(id.begin() + 4, id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ICU's U8_NEXT advances i past one code point and yields a negative value for an ill-formed
// sequence, which fails the whole text.
bool validUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Returns none when the folder cannot be opened and otherwise every entry except "." and "..", in
// the order readdir gives them.
std::optional<std::vector<std::string>> list(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// An absent key and an unparsable timestamp both yield none.
std::optional<TimePoint> date(const json& object, std::string_view key) {
    const auto value = text(object, key);
    return value ? IsoTimestamp::parseInternetDateTime(*value) : std::nullopt;
}

// The value is reduced to a single line with a limit of 300, and a result that is empty after that
// counts as absent.
std::optional<std::string> ackLine(const json& ack, std::string_view key) {
    const auto value = text(ack, key);
    if (!value) return std::nullopt;
    std::string line = DirectiveText::oneLine(*value, 300);
    if (line.empty()) return std::nullopt;
    return line;
}

// An absent or unrecognised status counts as issued, and "stopped-with-open-high" counts as
// delivered.
Stage stageOf(const std::optional<std::string>& status) {
    if (!status) return Stage::issued;
    if (*status == "delivered" || *status == "stopped-with-open-high") return Stage::delivered;
    if (*status == "acknowledged-deferred") return Stage::acknowledged;
    if (*status == "acknowledged-fixed") return Stage::fixed;
    return Stage::issued;
}

// A lower rank sorts first, so rows with no loud state (rank 3) come after every loud one.
int loudRank(const std::optional<Loud>& loud) {
    if (!loud) return 3;
    switch (loud->kind) {
        case Loud::Kind::notReviewing: return 0;
        case Loud::Kind::stoppedWithOpenHigh: return 1;
        case Loud::Kind::deliveredToNobody: return 2;
    }
    return 3;
}

// UNKNOWN sorts ahead of HIGH, and any unrecognised severity shares the last rank with LOW-like
// values.
int severityRank(const std::string& severity) {
    if (severity == "UNKNOWN") return 0;
    if (severity == "HIGH") return 1;
    if (severity == "MED") return 2;
    return 3;
}

}  // namespace

// Gives "path:line" when both are known, the bare path without a line, and none when the file is
// absent or empty.
std::optional<std::string> Row::fileLine() const {
    if (!file || file->empty()) return std::nullopt;
    if (!line) return *file;
    return *file + ":" + std::to_string(*line);
}

std::string liveBusRoot(const std::string& home) { return home + "/.tessary/lane-bus"; }

// Uses lstat, so a symlink is reported as other rather than as what it points to.
Kind kind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Kind::missing;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    if (S_ISREG(st.st_mode)) return Kind::file;
    return Kind::other;
}

// The text must begin with "---\n", and the front matter ends at the first "\n---\n", with the
// body after it. For example, "---\n{...}\n---\nbody" gives the front "{...}" and the body "body".
// Front matter that does not parse to a non-empty object whose "schema" string equals the
// directive schema is rejected.
std::optional<Parsed> parse(std::string_view text) {
    if (!text.starts_with("---\n")) return std::nullopt;
    const std::string_view rest = text.substr(4);
    const std::size_t end = rest.find("\n---\n");
    if (end == std::string_view::npos) return std::nullopt;
    json front = BoundedJson::parse(rest.substr(0, end));
    if (!front.is_object() || front.empty()) return std::nullopt;
    const auto it = front.find("schema");
    if (it == front.end() || !it->is_string() || it->get<std::string>() != AutonomousDirective::schema)
        return std::nullopt;
    return Parsed{std::move(front), std::string(rest.substr(end + 5))};
}

// Missing front fields take defaults: kind "fix", severity "UNKNOWN", lane "unscoped", routing
// "repo-lane". raisedBy is filled only when every element is a string, and a target is set only
// when it has a session_id. A null or non-object state leaves every state-derived field at its
// default.
Row row(const std::string& id, const json& front, std::string body, const json* state, TimePoint now) {
    Row r;
    r.id = id;
    r.kind = text(front, "kind").value_or("fix");
    r.severity = text(front, "severity").value_or("UNKNOWN");
    r.title = DirectiveText::oneLine(text(front, "title").value_or(""), 200);
    r.lane = text(front, "lane").value_or("unscoped");
    r.repoRoot = text(front, "repo_root").value_or("");
    r.file = text(front, "file");
    // Only an integer JSON number sets the line; strings or floats leave it empty.
    if (const auto line = front.find("line"); line != front.end() && line->is_number_integer())
        r.line = line->get<std::int64_t>();
    if (const auto raised = front.find("raised_by");
        raised != front.end() && raised->is_array() &&
        std::all_of(raised->begin(), raised->end(), [](const json& v) { return v.is_string(); }))
        for (const auto& name : *raised) r.raisedBy.push_back(name.get<std::string>());
    r.routing = text(front, "routing").value_or("repo-lane");
    if (const auto target = front.find("target"); target != front.end() && target->is_object()) {
        if (const auto session = text(*target, "session_id"))
            r.target = AutonomousDirective::Target{*session, text(*target, "agent_id").value_or("main"),
                                                   text(*target, "cwd").value_or("")};
    }
    if (const auto orchestrator = front.find("orchestrator"); orchestrator != front.end())
        r.orchestratorSessionId = text(*orchestrator, "session_id");
    r.body = std::move(body);

    // Stands in for absent state so the lookups below run unchanged and find nothing.
    const json empty = json::object();
    const json& s = state && state->is_object() ? *state : empty;
    const std::optional<std::string> status = text(s, "status");
    r.stage = stageOf(status);
    r.issuedAt = date(s, "issued_at");
    // The keys are ignored; the latest parsable timestamp among the string values becomes
    // lastDeliveredAt.
    if (const auto delivered = s.find("delivered"); delivered != s.end() && delivered->is_object())
        for (const auto& [key, value] : delivered->items()) {
            (void)key;
            if (!value.is_string()) continue;
            if (const auto at = IsoTimestamp::parseInternetDateTime(value.get<std::string>()))
                if (!r.lastDeliveredAt || *at > *r.lastDeliveredAt) r.lastDeliveredAt = at;
        }
    if (const auto ack = s.find("ack"); ack != s.end() && ack->is_object()) {
        r.acknowledgedAt = date(*ack, "at");
        r.ackCommit = ackLine(*ack, "commit");
        r.ackReason = ackLine(*ack, "reason");
    }

    // Loud states are tried in order: an open panel-down directive, then a stopped-with-open-high
    // status, then an issued directive whose issue time is at least nobodyAfter old, which keeps
    // that issue time.
    if (r.kind == "panel-down" && r.isOpen())
        r.loud = Loud{Loud::Kind::notReviewing, {}};
    else if (status == "stopped-with-open-high")
        r.loud = Loud{Loud::Kind::stoppedWithOpenHigh, {}};
    else if (r.stage == Stage::issued && r.issuedAt && now - *r.issuedAt >= nobodyAfter)
        r.loud = Loud{Loud::Kind::deliveredToNobody, *r.issuedAt};
    return r;
}

// Rows sort by loud rank, then open before closed, then severity rank, then newest issue time
// first, then id, so equal keys still get a fixed order.
bool order(const Row& a, const Row& b) {
    if (loudRank(a.loud) != loudRank(b.loud)) return loudRank(a.loud) < loudRank(b.loud);
    if (a.isOpen() != b.isOpen()) return a.isOpen();
    if (severityRank(a.severity) != severityRank(b.severity))
        return severityRank(a.severity) < severityRank(b.severity);
    // A missing issue time counts as the earliest possible, so undated rows follow dated ones.
    const TimePoint ta = a.issuedAt.value_or(TimePoint::min()), tb = b.issuedAt.value_or(TimePoint::min());
    if (ta != tb) return ta > tb;
    return a.id < b.id;
}

Reading read(const std::string& busRoot, TimePoint now) {
    const std::string autonomous = busRoot + "/.autonomous";
    const std::string directives = autonomous + "/directives";
    // The parent folder is checked before the directive folder; if either is missing, nothing was
    // issued, and if either is a file or something else, the reading is Unreadable.
    for (const std::string& folder : {autonomous, directives}) {
        switch (kind(folder)) {
            case Kind::missing: return NothingIssued{};
            case Kind::file:
            case Kind::other: return Unreadable{folder};
            case Kind::directory: break;
        }
    }
    auto names = list(directives);
    if (!names) return Unreadable{directives};
    std::sort(names->begin(), names->end());

    std::vector<Row> rows;
    for (const std::string& name : *names) {
        // Names that are not ".md" or whose stem fails the id pattern are skipped silently, e.g.
        // "notes.txt" or "vld-XYZ.md".
        if (!name.ends_with(".md")) continue;
        const std::string id = name.substr(0, name.size() - 3);
        if (!isDirectiveId(id)) continue;
        const std::string path = directives + "/" + name;
        // A matching name that is not a regular file, such as a symlink or a directory, fails the
        // whole reading.
        if (kind(path) != Kind::file) return Unreadable{path};
        const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(path, kDirectiveCap);
        // Any non-data outcome, such as reaching the cap, or any invalid UTF-8 fails the whole
        // reading, not just this row.
        if (!read.isData() || !validUtf8(read.bytes)) return Unreadable{path};
        auto parsed = parse(read.bytes);
        if (!parsed) return Unreadable{path};

        const std::string statePath = autonomous + "/state/" + id + ".json";
        json state;
        bool haveState = false;
        // State is optional: a missing, unreadable or non-object state file passes null, so the
        // row keeps its issued defaults.
        if (kind(statePath) == Kind::file) {
            const QevSafeRead::Outcome stateRead = QevSafeRead::regularFileOutcome(statePath, kStateCap);
            if (stateRead.isData()) {
                state = BoundedJson::parse(stateRead.bytes);
                haveState = state.is_object();
            }
        }
        rows.push_back(row(id, parsed->front, std::move(parsed->body), haveState ? &state : nullptr, now));
    }
    std::stable_sort(rows.begin(), rows.end(), order);
    return Rows{std::move(rows)};
}

}  // namespace qevkit::DirectiveBoard
