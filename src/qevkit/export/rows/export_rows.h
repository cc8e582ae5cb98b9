#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "qevkit/export/rows/export_sources.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

struct AlertItem;
struct AuditRepo;
struct Collision;
struct LiveSession;
struct QevReview;
struct QevRootHealth;

// One JSON object per record the data export writes. Every text passes
// through `ExportScrub::scrubText`, identifiers, kinds and timestamps too
// (each came from a file, a transcript or git), except an identifier made
// only of hex digits and hyphens (a hash or a UUID), which is written as
// held. Counts, flags and moments are the export's own. An absent
// optional value is JSON null, the key still present, except the keys the
// builders name as conditional.
namespace ExportRows {

nlohmann::json qevRow(const QevReview& review);
// An identifier of hex digits and hyphens only (a hash, a UUID): written as held.
bool keptAsHeld(std::string_view id);
// The review's honest state as the rows name it ("complete_clean"...).
std::string_view reviewStateName(const QevReview& review);
// `findings` only when counted, `findings_not_measured` only with a note.
nlohmann::json rootHealthRow(const QevRootHealth& health);
nlohmann::json liveRow(const LiveSession& session);
nlohmann::json collisionRow(const Collision& collision);
nlohmann::json surfaceDoctorDict(const SurfaceDoctorFacts& doctor);
nlohmann::json auditRepoRow(const AuditRepo& repo);
// `body` only when asked for; `body_chars` always counts the body as held.
nlohmann::json kestruneRow(const KestruneExchange& exchange, bool includeBody);
nlohmann::json alertRow(const AlertItem& alert);
nlohmann::json selfTrackDict(const SelfTrackFacts& status);
nlohmann::json projectRow(const KestruneProject& project);

}  // namespace ExportRows

}  // namespace qevkit
