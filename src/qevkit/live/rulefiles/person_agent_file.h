#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "qevkit/foundation/core/user_folder_link.h"
#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit {

// Edits a file we share with the user and the agents (a project's AGENTS.md,
// a rules file): reads it under strict rules, hands its text to a transform
// and replaces it atomically only when the transform returns new text. A
// file or folder that is not safe to touch is left exactly as it was.
namespace PersonAgentFile {

// A file of exactly this size is read; one byte more is refused.
inline constexpr std::size_t kReadCap = 8'388'608;
// A file the rewrite creates.
inline constexpr mode_t kNewFileMode = 0644;

struct Refusal {
    // wouldBeTooLarge: the new text is past the read cap; written, the file
    // could never be read back, so never changed again.
    enum class Kind { folder, unreadable, notARegularFile, tooLarge, notUTF8, wouldBeTooLarge };
    Kind kind = Kind::notARegularFile;
    int error = 0;  // folder, unreadable: the error number

    // "left unchanged: ..." in the user's language; shown as it stands.
    std::string message() const;
    bool operator==(const Refusal&) const = default;
};

// "left unchanged: <link> is a link ..." for one of the user's own folders
// whose link is not followed, in the user's language.
std::string linkRefusal(const std::string& link, UserFolderLink::Refusal why);

// A refusal, or the atomic replace's own failure passed on unchanged.
using Error = std::variant<Refusal, OnboardingFileIO::Failure>;
std::string describe(const Error& error);

// Gets the current text ("" when there is none); returns the whole new
// text, or nothing to leave the file alone. Called at most once.
using Transform = std::function<std::optional<std::string>(const std::string& current)>;

// `path` must lie below `below` (a repository root or the home folder).
// Never creates folders: for a missing folder the transform is asked with
// "" and wanting to write is refused. A rewritten file keeps its mode bits.
// New text longer than the read cap is refused and nothing is written.
std::expected<void, Error> rewrite(const std::string& path, const std::string& below, const Transform& transform);

}  // namespace PersonAgentFile

// Writes files we own outright (rule files, findings copies) below a root.
namespace AtomicFileWriter {

inline constexpr mode_t kFileMode = 0644;

// Creates missing folders (0700) between `below` and the file, refusing
// links on the way; the file ends with mode 0644 whatever it had.
std::expected<void, OnboardingFileIO::Failure> writeAtomically(const std::string& content, const std::string& path,
                                                               const std::string& below);

// Removes `path` only when it is a regular file changed less than `within`
// ago (a time in the future counts as recent). Links are never removed.
// Every failure is silent.
void removeIfRecentlyWritten(const std::string& path, const std::string& below, std::chrono::duration<double> within);

}  // namespace AtomicFileWriter

}  // namespace qevkit
