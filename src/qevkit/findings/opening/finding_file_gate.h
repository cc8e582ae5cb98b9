#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// Whether the file a finding names may be opened from the application: it
// must be a plain, non-executable file of a kind that is safe to open,
// reached from the project root without a link on the way and lying inside
// the project. The answer is the file's real path or a refusal.
namespace FindingFileGate {

// Why a file is refused, in the order the checks find it.
enum class Refusal {
    noFile,          // the finding names no file
    notFound,        // the root or the file is not there
    outsideProject,  // the file lies outside the project root
    link,            // a component of the path is a symbolic link
    notAPlainFile,   // a folder, FIFO, socket, device or other non-regular entry
    executable,      // an execute bit is set, or its kind is a program or script
};

// The sentence the user reads; `app` names this application.
std::string words(Refusal refusal, const std::string& app);

// The real path of the file, or why it is refused. Reads the file system,
// never opens the file.
std::expected<std::string, Refusal> resolve(const std::optional<std::string>& file, const std::string& root);

// The path with every link and "."/".." resolved; none when it cannot be.
std::optional<std::string> realPath(const std::string& path);

// `path` begins with `folder` and a "/" (or with `folder` alone when it ends
// in "/"): a text test, so a folder is not inside itself.
bool isInside(std::string_view path, std::string_view folder);

}  // namespace FindingFileGate

}  // namespace qevkit
