#include "qevkit/export/payload/export_payload.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>
#include <thread>
#include <vector>

#include "qevkit/export/rows/export_json_text.h"
#include "qevkit/export/rows/export_review_text.h"
#include "qevkit/export/rows/export_rows.h"
#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/status/qev_root_health.h"

namespace qevkit::ExportPayload {

using nlohmann::json;

namespace {

template <class T, class Row>
json rows(std::span<const T> list, Row row) {
    json out = json::array();
    for (const T& item : list) out.push_back(row(item));
    return out;
}

json liveRows(const ExportSnapshot& s) { return rows(s.sessions, ExportRows::liveRow); }
json collisionRows(const ExportSnapshot& s) { return rows(s.collisions, ExportRows::collisionRow); }
json reviewRows(const ExportSnapshot& s) { return rows(s.reviews, ExportRows::qevRow); }
json auditRows(const ExportSnapshot& s) { return rows(s.auditRepos, ExportRows::auditRepoRow); }
json alertRows(const ExportSnapshot& s) { return rows(s.alerts, ExportRows::alertRow); }
json doctor(const ExportSnapshot& s) {
    return s.surfaceDoctor ? ExportRows::surfaceDoctorDict(*s.surfaceDoctor) : json(nullptr);
}

// Free texts of the state go through the export's scrubber like the rows'.
std::string scrubbed(std::string_view text) { return ExportScrub::scrubText(text); }
json scrubbedOrNull(const std::optional<std::string>& text) { return text ? json(scrubbed(*text)) : json(nullptr); }

json configObject(const QevConfig& config) {
    json roots = json::array();
    for (const std::string& root : config.watchRoots) roots.push_back(scrubbed(root));
    return {
        {"enabled", config.enabled},
        {"watch_roots", std::move(roots)},
        {"tool_root", scrubbed(config.toolRoot)},
        {"desktop_notifications", config.desktopNotifications},
        {"session_inject", config.sessionInjectEnabled},
        {"notify_min_severity", scrubbed(config.notifyMinSeverity)},
    };
}

}  // namespace

json build(ExportKind kind, const ExportSnapshot& s, bool includeKestruneBodies) {
    json payload = {
        {"schema", schema},
        {"kind", std::string(rawValue(kind))},
        {"generated_at", InternetDateTime::utcSeconds(s.generatedAt)},
        {"version", scrubbed(s.version.value_or("?"))},
        {"build", scrubbed(s.build.value_or("?"))},
        {"posture", "local-export"},
        {"secrets", "never-included"},
        {"honesty", honestyNote(kind)},
    };
    switch (kind) {
        case ExportKind::live: {
            std::int64_t active = 0;
            for (const LiveSession& session : s.sessions) active += session.isActive ? 1 : 0;
            payload["sessions"] = liveRows(s);
            payload["collisions"] = collisionRows(s);
            payload["count"] = static_cast<std::int64_t>(s.sessions.size());
            payload["active_count"] = active;
            break;
        }
        case ExportKind::qev:
            payload["reviews"] = reviewRows(s);
            payload["config"] = configObject(s.qevConfig ? *s.qevConfig : QevConfig{});
            payload["unread"] = s.unread;
            payload["doctor"] = rows(s.rootHealth, ExportRows::rootHealthRow);
            payload["surface_doctor"] = doctor(s);
            break;
        case ExportKind::audit:
            payload["repos"] = auditRows(s);
            payload["collisions"] = collisionRows(s);
            break;
        case ExportKind::kestrune: {
            json exchanges = json::array();
            for (const KestruneExchange& e : s.exchanges)
                exchanges.push_back(ExportRows::kestruneRow(e, includeKestruneBodies));
            payload["project"] = scrubbedOrNull(s.selectedProject);
            payload["search"] = scrubbed(s.searchTerm);
            payload["role_filter"] = scrubbed(s.roleFilter);
            payload["exchanges"] = std::move(exchanges);
            payload["count"] = static_cast<std::int64_t>(s.exchanges.size());
            payload["warning"] = kestruneWarning;
            break;
        }
        case ExportKind::alerts: payload["alerts"] = alertRows(s); break;
        case ExportKind::fleet: {
            payload["live"] = liveRows(s);
            payload["qev"] = reviewRows(s);
            payload["audit"] = auditRows(s);
            payload["alerts"] = alertRows(s);
            payload["collisions"] = collisionRows(s);
            payload["projects"] = rows(s.projects, ExportRows::projectRow);
            payload["self_track"] = s.selfTrack ? ExportRows::selfTrackDict(*s.selfTrack) : json(nullptr);
            payload["surface_doctor"] = doctor(s);
            payload["notify_queue_pending"] = s.notifyQueuePending;
            payload["diagnostics_text"] = scrubbed(s.diagnosticsText);
            payload["kestrune_meta"] = {
                {"selected_project", scrubbedOrNull(s.selectedProject)},
                {"exchange_count_loaded", static_cast<std::int64_t>(s.exchanges.size())},
                {"stats",
                 s.stats ? json{{"exchanges", s.stats->exchanges}, {"projects", s.stats->projects}} : json(nullptr)},
            };
            break;
        }
    }
    return payload;
}

std::string serialise(const json& payload) {
    std::string out;
    ExportJsonText(out).value(payload);
    return out;
}

namespace {

// The rows of `reviews`, each on its own line at the depth of a list in the
// top-level object, with the separators that lead into it; `first`: the
// first row of the list. `rows` only remembers what it worked out before,
// so the text is the same whichever rows it wrote earlier.
std::string reviewRowsText(std::span<const QevReview> reviews, bool first, ExportRows::ReviewRowText& rows) {
    std::string out;
    out.reserve(reviews.size() * 5600);
    ExportJsonText writer(out, 2);
    for (const QevReview& review : reviews) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        rows.write(writer, review);
    }
    return out;
}

// The review rows of a non-empty list, appended to `pieces` in order. The
// list is cut into consecutive chunks that up to `parallelism` threads take
// in turn as each is free (one of them this one), so a thread the loaded
// machine holds back delays only the chunk it has; each chunk is made into
// its own piece.
void reviewRowPieces(std::span<const QevReview> reviews, unsigned parallelism, std::vector<std::string>& pieces) {
    const std::size_t chunks = (reviews.size() + ExportPayload::kRowsPerChunk - 1) / ExportPayload::kRowsPerChunk;
    const std::size_t threads = std::clamp<std::size_t>(parallelism, 1, chunks);
    std::vector<std::string> texts(chunks);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> failures(threads);
    auto make = [&](std::size_t thread) {
        try {
            ExportRows::ReviewRowText rows;
            for (std::size_t chunk = next++; chunk < chunks && !failed; chunk = next++) {
                const std::size_t from = chunk * ExportPayload::kRowsPerChunk;
                const std::size_t count = std::min(ExportPayload::kRowsPerChunk, reviews.size() - from);
                texts[chunk] = reviewRowsText(reviews.subspan(from, count), chunk == 0, rows);
            }
        } catch (...) {
            failures[thread] = std::current_exception();
            failed = true;
        }
    };
    {
        std::vector<std::jthread> others;
        for (std::size_t thread = 1; thread < threads; ++thread) others.emplace_back(make, thread);
        make(0);
    }
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (std::string& text : texts) pieces.push_back(std::move(text));
}

}  // namespace

ExportText textInPieces(ExportKind kind, const ExportSnapshot& snapshot, bool includeKestruneBodies,
                        unsigned parallelism) {
    // Everything but the review rows is small: built as a value and written
    // as serialise() writes it; the rows take the place of the empty list.
    ExportSnapshot rest = snapshot;
    rest.reviews = {};
    const json payload = build(kind, rest, includeKestruneBodies);
    const std::string_view listKey = kind == ExportKind::qev ? "reviews" : kind == ExportKind::fleet ? "qev" : "";
    ExportText text;
    text.pieces.emplace_back();
    ExportJsonText writer(text.pieces.back());
    writer.beginObject();
    for (const auto& [key, value] : payload.items()) {
        writer.key(key);
        if (key != listKey || snapshot.reviews.empty()) {
            writer.value(value);
            continue;
        }
        writer.rawValue("[");
        reviewRowPieces(snapshot.reviews, parallelism, text.pieces);
        text.pieces.emplace_back("\n  ]");
        writer.continueIn(text.pieces.back());
    }
    writer.endObject();
    return text;
}

std::string text(ExportKind kind, const ExportSnapshot& snapshot, bool includeKestruneBodies, unsigned parallelism) {
    return textInPieces(kind, snapshot, includeKestruneBodies, parallelism).joined();
}

std::string fileStamp(TimePoint now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(now));
    std::tm local{};
    if (!localtime_r(&t, &local)) return "00000000-000000";
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

std::string defaultFilename(ExportKind kind, TimePoint now) {
    return "vantorel-" + std::string(rawValue(kind)) + "-" + fileStamp(now) + ".json";
}

}  // namespace qevkit::ExportPayload
