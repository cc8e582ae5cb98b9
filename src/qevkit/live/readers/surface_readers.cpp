/*
 * Implements the surface reader interface by pure forwarding. Directory walks go to the live
 * monitor's own walkers. Grok and the other harness formats go to the gatherer functions, each
 * given the monitor as its first argument. Every argument passes through unchanged.
 */
#include "qevkit/live/readers/surface_readers.h"

#include "qevkit/live/readers/grok_gatherer.h"
#include "qevkit/live/readers/harness_gatherers.h"

namespace qevkit {

void LiveSurfaceReaders::walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                   AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable,
                                   bool filesOnly) {
    // filesOnly reaches the monitor as given; the dispatcher sets it only for the pass over a
    // store's root.
    monitor_.walkJSONL(root, surface, recentCutoff, kind, depth, into, unreadable, filesOnly);
}

void LiveSurfaceReaders::walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                        AgentSurfaceKind kind, int depth, Candidates& into,
                                        UnreadableRoots& unreadable) {
    monitor_.walkCursorJSON(root, surface, recentCutoff, kind, depth, into, unreadable);
}

void LiveSurfaceReaders::gatherGrok(const std::vector<std::string>& roots, const std::string& surface,
                                    TimePoint recentCutoff, Candidates& into, UnreadableRoots& unreadable) {
    // All roots arrive in one call, so the Grok gatherer sees every root together.
    GrokGatherer::gatherGrok(monitor_, roots, surface, recentCutoff, into, unreadable);
}

void LiveSurfaceReaders::gatherCodex(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                     Candidates& into, UnreadableRoots& unreadable) {
    // Called once per root; results from several roots accumulate in the same `into` and
    // `unreadable`.
    HarnessGatherers::gatherCodex(monitor_, root, surface, recentCutoff, into, unreadable);
}

void LiveSurfaceReaders::gatherOpenCode(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                        Candidates& into, UnreadableRoots& unreadable) {
    HarnessGatherers::gatherOpenCode(monitor_, root, surface, recentCutoff, into, unreadable);
}

void LiveSurfaceReaders::gatherOllama(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                      Candidates& into, UnreadableRoots& unreadable) {
    HarnessGatherers::gatherOllama(monitor_, root, surface, recentCutoff, into, unreadable);
}

void LiveSurfaceReaders::gatherGemini(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                      Candidates& into, UnreadableRoots& unreadable) {
    // Like the other gatherers, this adds no logic of its own; any change in behavior belongs in
    // the gatherer.
    HarnessGatherers::gatherGemini(monitor_, root, surface, recentCutoff, into, unreadable);
}

}  // namespace qevkit
