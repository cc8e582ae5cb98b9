/*
 * Decides how the configuration's watch roots and the shared watch list file combine, and builds
 * the texts the user reads when the file fails. `start` refuses an unreadable file, ignores an
 * absent one, and otherwise adopts the merged list only when the file adds roots. `listToPublish`
 * keeps the roots another program added since the last publication, while dropping roots the user
 * removed.
 */
#include "qevkit/review/watchroots/shared_watch_list_sync.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::SharedWatchListSync {

Start start(const SharedWatchList::Reading& file, const std::vector<std::string>& configRoots,
            const std::string& home) {
    using Kind = SharedWatchList::Reading::Kind;
    if (file.kind == Kind::unreadable) return {true, unreadableText(file.reason), std::nullopt};
    if (file.kind == Kind::absent) return {};
    // Normalising the configuration's own roots gives the yardstick for deciding whether the file
    // added anything.
    std::vector<std::string> own = SharedWatchList::normalised(configRoots, home);
    std::vector<std::string> both = configRoots;
    both.insert(both.end(), file.roots.begin(), file.roots.end());
    // The configuration's roots come first, so the merged list keeps them ahead of those from the
    // file.
    std::vector<std::string> merged = SharedWatchList::normalised(both, home);
    // Matching either the normalised or the raw configuration means the file brought nothing new,
    // so nothing is adopted.
    if (merged == own || merged == configRoots) return {};
    return {false, {}, std::move(merged)};
}

std::vector<std::string> listToPublish(const SharedWatchList::Reading& file, const std::vector<std::string>& current,
                                       const std::vector<std::string>& previous, const std::string& home) {
    std::vector<std::string> previousNormalised = SharedWatchList::normalised(previous, home);
    // Roots already known before the change; anything in the file outside this set counts as added
    // by another program.
    std::set<std::string> before(previousNormalised.begin(), previousNormalised.end());
    std::vector<std::string> list = current;
    if (file.kind == SharedWatchList::Reading::Kind::roots)
        for (const auto& root : file.roots)
            if (!before.contains(root)) list.push_back(root);
    return SharedWatchList::normalised(list, home);
}

std::string errorText(const SharedWatchList::WriteError& error) {
    if (error.kind == SharedWatchList::WriteError::Kind::refusedUnreadable) return unreadableText(error.text);
    return L10n::shared().t("vl.app.theSharedWatchListCould2", {{"error", error.text}});
}

std::string unreadableText(const std::string& reason) {
    return L10n::shared().t("vl.app.theSharedWatchListCould", {{"why", reason}});
}

}  // namespace qevkit::SharedWatchListSync
