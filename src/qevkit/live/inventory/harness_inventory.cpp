/*
 * Takes a one-off snapshot of which coding-agent harnesses have their session folders on disk.
 * capture walks the default surface catalog for a home folder and tests each expected root with
 * either the injected probe or stat. It records present roots in catalog order. The count and the
 * summary line are then read from the finished snapshot.
 */
#include "qevkit/live/inventory/harness_inventory.h"

#include <sys/stat.h>

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/live/agents/agent_surface_catalog.h"

namespace qevkit {

namespace {

bool entryExists(const std::string& path) {
    // stat follows links. Any failure, including a denied permission, counts as absent.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string HarnessPresence::displayRoot() const {
    if (!presentRoots.empty()) return presentRoots.front();
    if (!roots.empty()) return roots.front();
    return {};
}

HarnessInventory HarnessInventory::capture(const std::string& home, TimePoint now, const ExistenceProbe& exists) {
    HarnessInventory inventory;
    inventory.capturedAt = now;
    for (auto& surface : AgentSurfaceCatalog::defaultSurfaces(home)) {
        // The catalog's values are temporaries, so their id, label and roots are moved rather than
        // copied.
        HarnessPresence presence{std::move(surface.id), std::move(surface.label), std::move(surface.roots), {}};
        for (const auto& root : presence.roots)
            if (exists ? exists(root) : entryExists(root)) presence.presentRoots.push_back(root);
        inventory.harnesses.push_back(std::move(presence));
    }
    return inventory;
}

std::int64_t HarnessInventory::presentCount() const {
    return std::count_if(harnesses.begin(), harnesses.end(), [](const auto& h) { return h.isPresent(); });
}

std::string HarnessInventory::summaryLine() const {
    const std::string locale = L10nFormat::currentLocale();
    // Both numbers are formatted for the current locale before they go into the translated
    // sentence.
    return L10n::shared().t("vl.services.harnessesDetectedOnThisMac",
                            {{"present", L10nFormat::number(presentCount(), locale)},
                             {"total", L10nFormat::number(static_cast<std::int64_t>(harnesses.size()), locale)}});
}

}  // namespace qevkit
