/*
 * Builds the short status sentences for a live scan from its list of unreadable roots and a few
 * counts. Most text comes from L10n keys, with values filled in as named parameters. The count
 * pieces are plain English. An empty roots list always picks the plain wording. Any unreadable
 * root switches to the hedged form. Nothing here keeps state, so the functions can be called in
 * any order.
 */
#include "qevkit/live/board/live_scan_narration.h"

#include <set>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// Adds "s" unless the count is exactly 1, so 0 gives "0 alerts", 1 gives "1 alert" and 3 gives "3
// alerts".
std::string counted(std::int64_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::optional<std::string> LiveScanNarration::unreadableNote(const UnreadableRoots& roots) {
    if (roots.empty()) return std::nullopt;
    std::string places = roots.size() == 1 ? "1 location" : std::to_string(roots.size()) + " locations";
    // The set removes duplicate surfaces and sorts them: three unreadable roots from two surfaces
    // list two labels, in ascending byte order.
    std::set<std::string> labels;
    for (const auto& r : roots) labels.insert(r.surface);
    std::string surfaces;
    for (const auto& label : labels) surfaces += (surfaces.empty() ? "" : ", ") + label;
    return L10n::shared().t("vl.app.couldNotReadWhatRuns", {{"places", places}, {"surfaces", surfaces}});
}

LiveScanNarration::EmptyBoard LiveScanNarration::emptyBoard(const UnreadableRoots& roots) {
    // With every store read, an empty board is plainly quiet. Otherwise it gets the question-mark
    // icon and other wording, because the scan may have missed sessions.
    if (roots.empty()) return {"moon.zzz", L10n::shared().t("vl.app.quietNoSessionsInThe")};
    return {"questionmark.folder", L10n::shared().t("vl.app.nothingFoundInWhatWe")};
}

std::string LiveScanNarration::activeCount(std::int64_t active, const UnreadableRoots& roots) {
    // Untranslated plain form, used only when nothing was unreadable.
    if (roots.empty()) return std::to_string(active) + " active";
    return L10n::shared().t("vl.app.atLeastActive", {{"active", std::to_string(active)}});
}

std::string LiveScanNarration::statusItemHelp(std::int64_t active, std::int64_t alerts, std::int64_t collisions,
                                              const UnreadableRoots& unreadableRoots) {
    // The seed entry means the parts list is never empty. The pieces always follow in this order:
    // active, collisions, alerts, unreadable.
    std::vector<std::string> parts{"Vantorel"};
    if (active > 0) parts.push_back(activeCount(active, unreadableRoots));
    if (collisions > 0) parts.push_back(counted(collisions, "collision"));
    if (alerts > 0) parts.push_back(counted(alerts, "alert"));
    if (!unreadableRoots.empty())
        parts.push_back(counted(static_cast<std::int64_t>(unreadableRoots.size()), "location") + " unreadable");
    // Only the seed left means every count was zero and every root was read, so a single localised
    // quiet line replaces the joined list. Example: 2 active, 0 collisions and 3 alerts join as
    // "<name> · 2 active · 3 alerts".
    if (parts.size() == 1) return L10n::shared().t("vl.app.vantorelQuiet");
    std::string help;
    for (const auto& p : parts) help += (help.empty() ? "" : " · ") + p;
    return help;
}

std::string liveSessionDirtyWord(const LiveSession& session) {
    // An unmeasured session never shows its filesTouched number, even when it is non-zero.
    if (session.dirtyUnmeasured) return L10n::shared().t("vl.menubar.liveView.dirtyNotMeasured");
    return L10n::shared().t("vl.menubar.liveView.dirty", {{"count", std::to_string(session.filesTouched)}});
}

}  // namespace qevkit
