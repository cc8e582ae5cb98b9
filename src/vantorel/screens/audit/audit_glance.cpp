/*
 * Condenses the collisions into at most two notes plus a count of the rest, and picks what the
 * audit tab shows beneath them.
 */
#include "vantorel/screens/audit/audit_glance.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;

CollisionGlance CollisionGlance::make(const std::vector<qevkit::Collision>& collisions) {
    CollisionGlance glance;
    for (std::size_t i = 0; i < collisions.size() && i < 2; ++i) {
        const qevkit::Collision& c = collisions[i];
        // Hard collisions get the flame icon and the alert tint; all others get the triangle.
        const bool hard = c.severity == qevkit::CollisionSeverity::hard;
        const qevkit::L10nArgs args{{"sessions", std::to_string(c.sessionCount)}, {"project", c.projectLabel}};
        // Without overlapping paths the note speaks of a soft overlap; with them, the wording is
        // pluralised by the number of paths.
        const std::string text =
            c.overlappingPaths.empty()
                ? L10n::shared().t("vl.menubar.auditView.softOverlap", args)
                : L10n::shared().plural("vl.menubar.auditView.pathOverlap",
                                        static_cast<std::int64_t>(c.overlappingPaths.size()), args);
        glance.notes.push_back({hard ? "flame.fill" : "exclamationmark.triangle.fill", hard, text});
    }
    // With five collisions, two notes are made and `more` counts 3.
    if (collisions.size() > 2)
        glance.more =
            L10n::shared().t("vl.menubar.auditView.moreInDesktop", {{"count", std::to_string(collisions.size() - 2)}});
    return glance;
}

AuditContent auditContent(bool loading, std::size_t repositories) {
    // Repositories already in hand win over a load that is still running.
    if (repositories > 0) return AuditContent::repositories;
    return loading ? AuditContent::reading : AuditContent::empty;
}

}  // namespace vantorel
