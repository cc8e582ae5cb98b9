#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/radar/detector/radar_contact.h"

namespace qevkit {

// One Claude Code transcript (JSON lines under ~/.claude/projects) read
// into a trace: prompts, tool actions with their outcomes, turn ends.
namespace RadarTranscriptTrace {

inline constexpr std::string_view harness = "claude_code";
inline constexpr std::size_t maxTailBytes = 524'288;
inline constexpr std::size_t maxSubjectCharacters = 200;

// Reads the file's last 512 KiB through the safe read; an unreadable file
// gives a trace whose reading says so.
RadarTrace read(const std::string& path, const std::string& home);
RadarTrace parse(std::string_view bytes, const RadarContactID& fallback, bool cut, const std::string& home);
// The trace of a transcript that could not be read.
RadarTrace unreadable(const RadarContactID& contact);
RadarContactID contactFromPath(const std::string& path);
std::optional<std::string> subject(const nlohmann::json& input, const std::string& home);
std::string signature(std::string_view tool, const nlohmann::json& input);
std::string failureDigest(const nlohmann::json* content);
// The first 16 hex digits of SHA-256.
std::string hex16(std::string_view text);

}  // namespace RadarTranscriptTrace

namespace RadarText {
// Control and format characters as spaces, blanks trimmed, at most `limit`
// characters (the last one "…" when cut).
std::string clean(std::string_view text, std::size_t limit);
}  // namespace RadarText

}  // namespace qevkit
