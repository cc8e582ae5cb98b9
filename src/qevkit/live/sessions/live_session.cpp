/*
 * Hashes a live session by folding all seventeen of its fields in declaration order, matching the
 * defaulted equality.
 */
#include "qevkit/live/sessions/live_session.h"

#include "qevkit/live/sessions/value_hash.h"

// Optional fields add a presence mark first, lists their length first, and `lastActivity` its raw
// tick count.
std::size_t std::hash<qevkit::LiveSession>::operator()(const qevkit::LiveSession& s) const noexcept {
    return qevkit::ValueHash::Builder()
        .add(s.id)
        .add(s.sessionShort)
        .add(s.project)
        .add(s.cwd)
        .add(s.gitRoot)
        .add(s.branch)
        .add(s.surface)
        .add(s.lastActivity)
        .add(s.lastRole)
        .add(s.filesTouched)
        .add(s.attributedDirtyPaths)
        .add(s.dirtyPaths)
        .add(s.isActive)
        .add(s.dirtyUnmeasured)
        .add(s.laneID)
        .add(s.continuityProject)
        .add(s.transcriptPath)
        .value();
}
