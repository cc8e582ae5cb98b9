#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/continuity/handoff/handoff_history_item.h"
#include "qevkit/continuity/manifest/continuity_manifest.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/replace_batch.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit {

// The handoff files: the latest brief with four earlier copies, per-project
// batons under stamped names without repeats, their pruning and the
// history list. Every file here is written privately (0600, folders 0700):
// briefs quote what agents were doing. Keeps no state between calls.
namespace AutoHandoffService {

inline constexpr std::chrono::seconds kBatonRetention{7'776'000};  // 90 days
inline constexpr std::size_t kMaxBatonBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxProjectRecordBytes = 1024 * 1024;

// `<support>/handoffs` and `<support>/continuity`; nothing is created.
std::string handoffsDirectory(const std::string& supportFolder);
std::string continuityDirectory(const std::string& supportFolder);

// With a batch, the files below are staged in it and land at its commit
// (a handoff of many projects waits for the disk once); without, each is
// written at once.

// Rotates latest.md into latest-1.md ... latest-4.md (the oldest dropped)
// and writes the text as latest.md; its path.
OnboardingFileIO::Result<std::string> writeLatest(std::string_view markdown, const std::string& directory,
                                                  OnboardingFileIO::ReplaceBatch* batch = nullptr);

// The new baton's path, or none when the text equals the project's newest
// baton by content key (then nothing at all is written). One batch takes
// one baton of a project.
OnboardingFileIO::Result<std::optional<std::string>> appendBaton(const ContinuityProject& project,
                                                                 std::string_view markdown,
                                                                 const std::optional<ContinuityManifest>& manifest,
                                                                 TimePoint at, const std::string& root,
                                                                 OnboardingFileIO::ReplaceBatch* batch = nullptr);

std::string batonStamp(TimePoint at);
std::optional<TimePoint> batonDate(const std::string& batonPath);
// The project's stamped batons, oldest first.
std::vector<std::string> batonHistory(const std::string& projectID, const std::string& root);
// Removes batons older than 90 days with their manifests; how many went.
std::size_t pruneBatons(const std::string& root, TimePoint now);
// Projects whose project.json decodes and names its own folder, by name.
std::vector<ContinuityProject> knownProjects(const std::string& root);
// Newest first.
std::vector<HandoffHistoryItem> listHistory(const std::string& directory, const std::string& continuity);

// Every scalar that is neither alphanumeric nor "-", "_", "." becomes "-";
// at most 80 characters; "project" when empty.
std::string sanitizeProjectName(std::string_view label);
// The text without its machine header and "Generated: " lines.
std::string contentKey(std::string_view markdown);

}  // namespace AutoHandoffService

}  // namespace qevkit
