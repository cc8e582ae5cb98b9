#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

// Readers of the session stores of four harnesses with layouts of their own:
// Codex rollout files, OpenCode session files, the Ollama log folder (read
// only as a sign that a local model ran) and Gemini's project folders with
// its projects index. Each offers one candidate per recent session file,
// reads as little of it as it needs (memoised through the monitor's
// transcript reader), records folders that exist but cannot be listed once
// per path, and never fails.
namespace HarnessGatherers {

void gatherCodex(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                 TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);
void gatherOpenCode(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                    TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);
void gatherOllama(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                  TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);
void gatherGemini(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                  TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable);

// Bytes and non-empty lines of a rollout file's head that are looked at.
inline constexpr std::uint64_t codexHeadBytes = 32'768;
inline constexpr std::size_t codexHeadLines = 20;

// The "session_meta" record among the first lines of a rollout file,
// memoised per file under "codex-head|<home folder>".
std::optional<LiveMonitor::TailMeta> headCodexMeta(const LiveMonitor& monitor, const std::string& path);
std::optional<LiveMonitor::TailMeta> headCodexMetaUncached(const LiveMonitor& monitor, const std::string& path);

// The working folder an OpenCode session file names ("directory", else
// "cwd"; only when non-empty), memoised under "opencode-cwd".
std::optional<std::string> openCodeFolder(const LiveMonitor& monitor, const std::string& path);

// "rollout-2025-06-01T10-02-00-0197a1b2.jsonl" -> "0197a1b2": the last
// dash-separated piece of the name without its folder and extension.
std::string codexSessionIdHint(const std::string& path);

}  // namespace HarnessGatherers

}  // namespace qevkit
