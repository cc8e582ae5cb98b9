#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/continuity/briefs/continuity_brief.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit {

// Sub-agent briefs: extracted from Claude Code's transcripts (read, never
// written), recorded per project under `<root>/<project id>/lanes/<lane>/
// brief.json` and loaded back.
namespace ContinuityBriefs {

inline constexpr std::size_t kMaxSmallFileBytes = 1024 * 1024;
inline constexpr std::size_t kChunkBytes = 1024 * 1024;
inline constexpr std::size_t kMaxParentBytes = 1024ull * 1024 * 1024;
inline constexpr std::size_t kMaxFirstRecordBytes = 16 * 1024 * 1024;

// `<project>/<session>/subagents/<agent>.jsonl` with its `<agent>.meta.json`
// beside it and the parent `<project>/<session>.jsonl`; none at the first
// step that fails.
std::optional<ContinuityBrief> extract(const std::string& subagentTranscript);
// Nothing written for a lane id that is not a safe component.
OnboardingFileIO::Result<void> record(const ContinuityBrief& brief, const ContinuityProject& project,
                                      const std::string& root);
std::optional<ContinuityBrief> load(const std::string& laneID, const ContinuityProject& project,
                                    const std::string& root);
std::string briefPath(const std::string& laneID, const ContinuityProject& project, const std::string& root);

// The prompt of the Agent or Task call with this id, streamed: only lines
// holding the quoted id are parsed.
std::optional<std::string> prompt(const std::string& parentTranscript, const std::string& toolUseId);
// The text of the transcript's first record.
std::optional<std::string> firstRecordText(const std::string& transcript);
// Not empty, at most 128 characters, not "." or "..", only ASCII letters,
// digits, ".", "_" and "-".
bool isSafeComponent(std::string_view text);

}  // namespace ContinuityBriefs

}  // namespace qevkit
