/*
 * Composes the status line after a tier write. It adds one localised part per non-empty result
 * list, always starting with the written count, then one part per refused repository. The parts
 * are joined with " · ".
 */
#include "qevkit/settings/review/settings_engine_tier_note.h"

#include <cstdint>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::SettingsEngine {

namespace {

// The last path component; a trailing slash does not make it empty.
std::string tierNoteFolderName(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Trailing slashes are stripped first, but a lone "/" is kept. For example, "/home/me/repo/"
    // gives "repo", "/" stays "/", and "repo" with no slash stays "repo".
    const auto slash = root.find_last_of('/');
    return slash == std::string::npos || root.size() == 1 ? root : root.substr(slash + 1);
}

std::string tierNoteNames(const std::vector<std::string>& roots) {
    std::string names;
    for (const auto& root : roots) {
        if (!names.empty()) names += ", ";
        names += tierNoteFolderName(root);
    }
    return names;
}

// The count is widened to int64 because that is the type l10n.plural takes.
std::int64_t tierNoteCount(const std::vector<std::string>& roots) { return static_cast<std::int64_t>(roots.size()); }

}  // namespace

std::string tierNote(const TierWriteResult& result, std::size_t roots, const L10n& l10n) {
    // With no roots the result is not consulted at all.
    if (roots == 0) return l10n.t("vl.prefs.review.tierNote.noRepos");
    std::vector<std::string> parts;
    // The written part is added even at zero, so every note opens with the written count.
    parts.push_back(l10n.plural("vl.prefs.review.tierNote.written", tierNoteCount(result.written)));
    if (!result.unchanged.empty())
        parts.push_back(l10n.plural("vl.prefs.review.tierNote.unchanged", tierNoteCount(result.unchanged)));
    if (!result.keptCustom.empty())
        parts.push_back(l10n.plural("vl.prefs.review.tierNote.keptCustom", tierNoteCount(result.keptCustom),
                                    {{"names", tierNoteNames(result.keptCustom)}}));
    if (!result.noRouting.empty())
        parts.push_back(l10n.plural("vl.prefs.review.tierNote.noRouting", tierNoteCount(result.noRouting),
                                    {{"names", tierNoteNames(result.noRouting)}}));
    // Each refused repository gets its own part, with its folder name and reason, in the order the
    // roots were given.
    for (const auto& refused : result.refused)
        parts.push_back(l10n.t("vl.prefs.review.tierNote.refused",
                               {{"name", tierNoteFolderName(refused.root)}, {"reason", refused.reason}}));
    std::string note;
    for (const auto& part : parts) {
        if (!note.empty()) note += " \u00b7 ";
        note += part;
    }
    return note;
}

}  // namespace qevkit::SettingsEngine
