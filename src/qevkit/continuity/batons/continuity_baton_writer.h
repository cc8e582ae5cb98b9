#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/batons/bylaw_fingerprints.h"
#include "qevkit/continuity/manifest/continuity_manifest.h"
#include "qevkit/continuity/recovery/recovery_input.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// The Markdown of the three batons: the room baton over every project, the
// project baton (the readable face of a manifest) and the recovery baton.
// Fixed English written for agents, never localised; every value that
// cannot be read is written out as such. Pure; any thread.
namespace ContinuityBatonWriter {

// Without bylaw fingerprints the bylaw section says they were not measured.
std::string roomBaton(const std::vector<LiveSession>& sessions, const std::vector<Collision>& collisions,
                      std::int64_t qevUnread, const std::string& version, const std::optional<std::string>& snippet,
                      TimePoint now, const std::optional<BylawFingerprints>& bylaw);
std::string projectBaton(const ContinuityManifest& manifest, const std::vector<Collision>& collisions);
std::string headerComment(const ContinuityProject& project, TimePoint generated, const std::string& extra);
std::vector<std::string> laneRows(const ContinuityManifest::Lane& lane);

std::string recoveryBaton(const RecoveryInput& input);
std::string stateLine(const std::optional<ContinuityRecovery::LaneTail>& tail);
std::string verdictWords(const ContinuityVerdict& verdict);

}  // namespace ContinuityBatonWriter

}  // namespace qevkit
