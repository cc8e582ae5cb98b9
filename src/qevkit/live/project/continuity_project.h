#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// Which project continuity work is filed under: a git repository (its main
// checkout and every linked worktree share one identity through the common
// folder) or, outside git, one folder.
struct ContinuityProject {
    std::string id;     // 16 lower-case hex digits ("room" for the room baton)
    std::string label;  // short human name, never empty
    std::optional<std::string> commonDir;

    bool operator==(const ContinuityProject&) const = default;

    // The identity of a git common folder (hashed exactly as passed) or, when
    // that is absent or empty, of the fallback folder resolved through the
    // real-path call (its lexical standard form when it does not exist).
    // `home` expands a leading "~" of the fallback; empty leaves it as is.
    static ContinuityProject make(const std::optional<std::string>& commonDir, const std::string& fallbackPath,
                                  std::string_view home = {});

    // First 16 lower-case hex digits of the SHA-256 of the text's UTF-8 bytes.
    static std::string hash16(std::string_view text);

    // The checkout's folder name for ".../name/.git", "tools" for a bare
    // "tools.git", else the last component.
    static std::string labelForCommonDir(std::string_view commonDir);

    enum class DecodeError { notAnObject, missingId, missingLabel, badCommonDir };

    // {"id", "label", "commonDir"} in that order; "commonDir" left out when absent.
    nlohmann::ordered_json toJson() const;
    // Needs "id" and "label" as strings; "commonDir" may be missing or null.
    static std::expected<ContinuityProject, DecodeError> fromJson(const nlohmann::json& value);
    static std::expected<ContinuityProject, DecodeError> fromJson(const nlohmann::ordered_json& value);
};

}  // namespace qevkit

template <>
struct std::hash<qevkit::ContinuityProject> {
    std::size_t operator()(const qevkit::ContinuityProject& p) const noexcept;
};
