#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/export/payload/export_kind.h"
#include "qevkit/export/rows/export_sources.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

struct AlertItem;
struct AuditRepo;
struct Collision;
struct LiveSession;
struct QevConfig;
struct QevReview;
struct QevRootHealth;

// What an export is made of: the state as it is when the user asks, viewed
// without copying. The fleet's extra parts (the pending notification
// drops, the diagnostics report, the self-track status) are filled in only
// for that kind.
struct ExportSnapshot {
    TimePoint generatedAt;
    std::optional<std::string> version;  // the build's short version
    std::optional<std::string> build;    // the build number

    std::span<const LiveSession> sessions;
    std::span<const Collision> collisions;
    std::span<const QevReview> reviews;
    const QevConfig* qevConfig = nullptr;  // none: the defaults
    std::int64_t unread = 0;
    std::span<const QevRootHealth> rootHealth;
    // None while the surface doctor has not measured: written as null.
    std::optional<SurfaceDoctorFacts> surfaceDoctor;
    std::span<const AuditRepo> auditRepos;
    std::span<const AlertItem> alerts;

    std::optional<std::string> selectedProject;
    std::string searchTerm;
    std::string roleFilter;
    std::span<const KestruneExchange> exchanges;
    std::span<const KestruneProject> projects;
    std::optional<KestruneStats> stats;

    // Fleet only.
    std::optional<SelfTrackFacts> selfTrack;  // none: null
    std::int64_t notifyQueuePending = 0;
    std::string diagnosticsText;
};

// An export's text in consecutive pieces.
struct ExportText {
    std::vector<std::string> pieces;

    std::size_t bytes() const {
        std::size_t total = 0;
        for (const std::string& piece : pieces) total += piece.size();
        return total;
    }
    std::vector<std::string_view> views() const { return {pieces.begin(), pieces.end()}; }
    std::string joined() const {
        std::string out;
        out.reserve(bytes());
        for (const std::string& piece : pieces) out += piece;
        return out;
    }
};

namespace ExportPayload {

inline constexpr std::string_view schema = "vantorel.export/1";
inline constexpr std::string_view kestruneWarning =
    "Plaintext bodies are local decrypt-on-read. Do not commit or upload this file.";

// The top-level object: the envelope, then the kind's rows. Every text of
// the snapshot (the search, the filters, the configuration's paths, the
// diagnostics report) is scrubbed as the rows' are. The fleet package never
// holds exchange rows or bodies.
nlohmann::json build(ExportKind kind, const ExportSnapshot& snapshot, bool includeKestruneBodies);

// Pretty-printed, keys sorted at every level, UTF-8, "/" written "\/".
std::string serialise(const nlohmann::json& payload);

// The review rows of a large export are made in chunks of this many.
inline constexpr std::size_t kRowsPerChunk = 128;

// The file's text: serialise(build(...)) without the value tree, the review
// rows written straight into the text in consecutive chunks, made by up to
// `parallelism` threads at once (this one among them), and kept in those
// pieces: a large export is never joined in memory. Throws what building
// or writing throws.
ExportText textInPieces(ExportKind kind, const ExportSnapshot& snapshot, bool includeKestruneBodies,
                        unsigned parallelism = 1);
// The same text joined.
std::string text(ExportKind kind, const ExportSnapshot& snapshot, bool includeKestruneBodies, unsigned parallelism = 1);

// "yyyyMMdd-HHmmss" in the local time zone.
std::string fileStamp(TimePoint now);
// "vantorel-<kind>-<stamp>.json".
std::string defaultFilename(ExportKind kind, TimePoint now);

}  // namespace ExportPayload

}  // namespace qevkit
