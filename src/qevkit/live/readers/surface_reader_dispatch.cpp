/*
 * Routes one catalog surface to the reader for its kind. Missing roots are filtered out first.
 * JSONL stores are walked folder by folder and then at the root. Cursor roots and their known
 * sub-folders get both the JSONL and the JSON walker. Grok takes all roots in one call; the other
 * harness gatherers take one root per call. Every result and every unreadable root is appended to
 * the caller's collections.
 */
#include "qevkit/live/readers/surface_reader_dispatch.h"

#include "qevkit/live/readers/store_item.h"
#include "qevkit/live/readers/surface_readers.h"

namespace qevkit::SurfaceReaderDispatch {

void readJSONLStore(SurfaceReaders& readers, const std::string& root, const std::string& surface, AgentSurfaceKind kind,
                    TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    // An empty optional means the root could not be listed; nothing below it is walked.
    auto names = LiveMonitor::listEntries(root, surface, unreadable);
    if (!names) return;
    for (const auto& name : *names) {
        std::string folder = root + "/" + name;
        // isFolder follows links, so a linked project folder is walked too; plain files at this
        // level are left for the root pass.
        if (StoreItem::isFolder(folder))
            readers.walkJSONL(folder, surface, recentCutoff, kind, 0, into, unreadable, false);
    }
    // filesOnly true keeps this pass from walking the project folders a second time.
    readers.walkJSONL(root, surface, recentCutoff, kind, 0, into, unreadable, true);
}

void scanSpec(SurfaceReaders& readers, const AgentSurfaceSpec& surface, TimePoint recentCutoff,
              LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    std::vector<std::string> roots;
    // Roots keep their catalog order; a surface with none present reads nothing.
    for (const auto& root : surface.roots)
        if (StoreItem::exists(root)) roots.push_back(root);
    if (roots.empty()) return;
    const std::string& label = surface.label;

    switch (surface.kind) {
        case AgentSurfaceKind::claudeJSONL:
        // Claude and custom stores share one layout and differ only in the kind passed through.
        case AgentSurfaceKind::customJSONL:
            for (const auto& root : roots)
                readJSONLStore(readers, root, label, surface.kind, recentCutoff, into, unreadable);
            return;
        case AgentSurfaceKind::cursorJSONL:
            for (const auto& root : roots) {
                auto both = [&](const std::string& folder) {
                    readers.walkJSONL(folder, label, recentCutoff, AgentSurfaceKind::cursorJSONL, 0, into, unreadable,
                                      false);
                    // Both walkers see the same folder, so JSONL and JSON sessions kept side by
                    // side are both gathered.
                    readers.walkCursorJSON(folder, label, recentCutoff, AgentSurfaceKind::cursorJSONL, 0, into,
                                           unreadable);
                };
                both(root);
                for (const char* sub : cursorSubfolders) {
                    std::string folder = root + "/" + sub;
                    // A sub-folder that is absent is skipped without being recorded as unreadable.
                    if (StoreItem::exists(folder)) both(folder);
                }
            }
            return;
        // Grok is handed the whole root list at once, unlike the per-root gatherers below.
        case AgentSurfaceKind::grokSessions: readers.gatherGrok(roots, label, recentCutoff, into, unreadable); return;
        case AgentSurfaceKind::codexRollout:
            for (const auto& root : roots) readers.gatherCodex(root, label, recentCutoff, into, unreadable);
            return;
        case AgentSurfaceKind::opencodeDiff:
            for (const auto& root : roots) readers.gatherOpenCode(root, label, recentCutoff, into, unreadable);
            return;
        case AgentSurfaceKind::ollamaLogs:
            for (const auto& root : roots) readers.gatherOllama(root, label, recentCutoff, into, unreadable);
            return;
        case AgentSurfaceKind::geminiProjects:
            for (const auto& root : roots) readers.gatherGemini(root, label, recentCutoff, into, unreadable);
            return;
        case AgentSurfaceKind::presenceOnly: return;
    }
}

}  // namespace qevkit::SurfaceReaderDispatch
