/*
 * Turns the harness inventory and the scan's unreadable locations into the rows of the surface
 * health sheet, plus each status's glyph, colour and badge text. surfaceHealthRows takes its
 * candidates from the inventory once it was captured, or from the catalog before that. It
 * normalises every path against `home` and marks a row unreadable when a refused path equals one
 * of its roots or sits below one. SurfaceHealthModel::make supplies the default catalog for `home`
 * and the narration note about unreadable locations.
 */
#include "vantorel/screens/surfacehealth/surface_health_model.h"

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/live/board/live_scan_narration.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

// The returns after each switch cover values outside the four enumerators.
std::string_view glyph(SurfaceHealthStatus status) {
    switch (status) {
        case SurfaceHealthStatus::unreadable: return "◐";
        case SurfaceHealthStatus::present: return "●";
        case SurfaceHealthStatus::notInstalled: return "○";
        case SurfaceHealthStatus::notChecked: return "◌";
    }
    return "◌";
}

qevkit::ColorToken statusColor(SurfaceHealthStatus status) {
    switch (status) {
        case SurfaceHealthStatus::unreadable: return Theme::beacon;
        case SurfaceHealthStatus::present: return Theme::signal;
        case SurfaceHealthStatus::notInstalled:
        case SurfaceHealthStatus::notChecked: return Theme::vantorMuted;
    }
    return Theme::vantorMuted;
}

// The first two badges are fixed English words; the other two come from localisation keys.
std::string badgeText(SurfaceHealthStatus status) {
    switch (status) {
        case SurfaceHealthStatus::unreadable: return "unreadable";
        case SurfaceHealthStatus::present: return "present";
        case SurfaceHealthStatus::notInstalled: return L10n::shared().t("vl.app.notInstalled");
        case SurfaceHealthStatus::notChecked: return L10n::shared().t("vl.app.notCheckedYet2");
    }
    return {};
}

// Only an unreadable row mentions a reason: the first refusal's, or a fixed fallback when none was
// given, e.g. "Foo, unreadable. the read was refused".
std::string SurfaceHealthRow::accessibilityPhrase() const {
    if (status == SurfaceHealthStatus::unreadable)
        return label + ", unreadable. " + refusalReason.value_or("the read was refused");
    return label + ", " + badgeText(status);
}

// Trailing slashes are trimmed one at a time, e.g. "/a/b//" becomes "/a/b". The size check keeps a
// lone "/" intact.
std::string normalizedSurfacePath(std::string_view path, std::string_view home) {
    std::string out = qevkit::LexicalPath::standardize(qevkit::LexicalPath::expandHome(path, home));
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::vector<SurfaceHealthRow> surfaceHealthRows(const qevkit::HarnessInventory& inventory,
                                                const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadable,
                                                const std::vector<qevkit::AgentSurfaceSpec>& catalog,
                                                std::string_view home) {
    const bool checked = inventory.wasCaptured();
    std::vector<qevkit::HarnessPresence> candidates;
    // Catalog candidates get empty present roots; without a refusal their status stays notChecked.
    if (checked)
        candidates = inventory.harnesses;
    else
        for (const auto& surface : catalog) candidates.push_back({surface.id, surface.label, surface.roots, {}});

    std::vector<std::string> unreadableForms;
    // Normalised once, in the same order as `unreadable`, so index i still reaches the original
    // path and reason.
    for (const auto& root : unreadable) unreadableForms.push_back(normalizedSurfacePath(root.path, home));

    std::vector<SurfaceHealthRow> rows;
    for (const auto& candidate : candidates) {
        SurfaceHealthRow row{candidate.id, candidate.label, candidate.roots, SurfaceHealthStatus::notChecked, {}, {}};
        std::vector<std::string> rootForms;
        for (const auto& root : candidate.roots) rootForms.push_back(normalizedSurfacePath(root, home));
        for (std::size_t i = 0; i < unreadable.size(); ++i) {
            const std::string& path = unreadableForms[i];
            // An empty normalised path would match nothing meaningful and is skipped, as are empty
            // roots below.
            if (path.empty()) continue;
            for (const auto& root : rootForms) {
                if (root.empty()) continue;
                // Root "/a/b" matches "/a/b" and "/a/b/c" but not "/a/bc", because the character
                // right after the prefix must be '/'.
                const bool under =
                    path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
                if (!under) continue;
                // The original, unnormalised path is recorded. The break adds each unreadable
                // location at most once per row, even if several roots hold it.
                row.refusedRoots.push_back(unreadable[i].path);
                if (!row.refusalReason) row.refusalReason = unreadable[i].reason;
                break;
            }
        }
        // A refusal outranks presence. Otherwise a captured inventory decides present or
        // notInstalled by whether any root was found.
        if (!row.refusedRoots.empty())
            row.status = SurfaceHealthStatus::unreadable;
        else if (checked)
            row.status =
                candidate.presentRoots.empty() ? SurfaceHealthStatus::notInstalled : SurfaceHealthStatus::present;
        rows.push_back(std::move(row));
    }
    return rows;
}

SurfaceHealthModel SurfaceHealthModel::make(const qevkit::HarnessInventory& inventory,
                                            const std::vector<qevkit::LiveScanReport::UnreadableRoot>& unreadable,
                                            const std::string& home) {
    // The catalog is built for the same home used to normalise paths, so both sides compare in one
    // form.
    return {surfaceHealthRows(inventory, unreadable, qevkit::AgentSurfaceCatalog::defaultSurfaces(home), home),
            qevkit::LiveScanNarration::unreadableNote(unreadable)};
}

}  // namespace vantorel
