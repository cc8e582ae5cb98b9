/*
 * Hashes for the audit types, each folding every field that the defaulted equality compares, so
 * equal values hash equally.
 */
#include "qevkit/live/sessions/audit_repo.h"

#include "qevkit/live/sessions/value_hash.h"

using qevkit::ValueHash::Builder;

std::size_t std::hash<qevkit::FileChange>::operator()(const qevkit::FileChange& f) const noexcept {
    return Builder().add(f.path).add(f.touches).value();
}

std::size_t std::hash<qevkit::AuditCommit>::operator()(const qevkit::AuditCommit& c) const noexcept {
    return Builder().add(c.id).add(c.shortHash).add(c.author).add(c.relTime).add(c.subject).value();
}

std::size_t std::hash<qevkit::AuditRepo>::operator()(const qevkit::AuditRepo& r) const noexcept {
    // Commits and files go through the vector overload: their count, then each element through the
    // hashes above.
    return Builder().add(r.name).add(r.path).add(r.branch).add(r.commits).add(r.recentFiles).value();
}
