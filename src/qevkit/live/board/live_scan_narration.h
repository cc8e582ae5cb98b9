#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/live/readers/live_scan_report.h"

namespace qevkit {

// The sentences that say what a live scan saw, worded the same on every
// screen. An unreadable store makes every count a lower bound, and the words
// say so ("at least", "a floor", "not an all-clear").
namespace LiveScanNarration {

using UnreadableRoots = std::vector<LiveScanReport::UnreadableRoot>;

struct EmptyBoard {
    std::string icon;  // symbol name
    std::string text;
    bool operator==(const EmptyBoard&) const = default;
};

// "Could not read 2 locations — Codex, Cursor. ..."; nothing when every
// store was read.
std::optional<std::string> unreadableNote(const UnreadableRoots& roots);
// What the board shows when it has no session.
EmptyBoard emptyBoard(const UnreadableRoots& roots);
// "2 active", or "at least 2 active" when some store was unreadable.
std::string activeCount(std::int64_t active, const UnreadableRoots& roots);
// The tray icon's help text: "Vantorel · 2 active · 1 collision · 3 alerts".
std::string statusItemHelp(std::int64_t active, std::int64_t alerts, std::int64_t collisions,
                           const UnreadableRoots& unreadableRoots);

}  // namespace LiveScanNarration

// The dirty word of a session's row: "3 dirty", or "dirty: not measured".
std::string liveSessionDirtyWord(const LiveSession& session);

}  // namespace qevkit
