#pragma once
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/agents/agent_surface.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

class SurfaceReaders;

namespace SurfaceReaderDispatch {

// Cursor's own sub-folders, each read beside the Cursor root.
inline constexpr const char* cursorSubfolders[] = {"agent-transcripts", "chats", "projects", "ai-tracking"};

// Reads one agent surface: drops the roots that are not on this computer,
// then hands the others, one after another in catalog order, to the reader
// of the surface's kind. Presence-only surfaces read nothing.
void scanSpec(SurfaceReaders& readers, const AgentSurfaceSpec& surface, TimePoint recentCutoff,
              LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);

// A JSONL store read the Claude Code way: every project folder, then the
// session files lying in the root itself. A root that cannot be listed is
// recorded under `surface` and skipped.
void readJSONLStore(SurfaceReaders& readers, const std::string& root, const std::string& surface, AgentSurfaceKind kind,
                    TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);

}  // namespace SurfaceReaderDispatch

}  // namespace qevkit
