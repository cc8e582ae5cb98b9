#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit {

// Reads of files that other programs, agents or the user wrote: user links
// refused on the way and at the leaf, special files never block, never more
// than a byte cap, and a reason for every refusal. Never throws.
namespace QevSafeRead {

struct Outcome {
    enum class Kind { data, absent, notARegularFile, tooLarge, unreadable };
    Kind kind = Kind::absent;
    std::string bytes;  // for data
    int error = 0;      // for unreadable

    static Outcome ofData(std::string b) { return {Kind::data, std::move(b), 0}; }
    static Outcome absent() { return {Kind::absent, {}, 0}; }
    static Outcome notARegularFile() { return {Kind::notARegularFile, {}, 0}; }
    static Outcome tooLarge() { return {Kind::tooLarge, {}, 0}; }
    static Outcome unreadable(int err) { return {Kind::unreadable, {}, err}; }
    bool isData() const { return kind == Kind::data; }
    bool operator==(const Outcome&) const = default;
};

// A refusal (never data or tooLarge), or an open regular file.
using HandleOutcome = std::variant<Outcome, UniqueFd>;

Outcome regularFileOutcome(const std::string& path, std::size_t maxBytes);
// The bytes when the file was read and is not empty.
std::optional<std::string> regularFile(const std::string& path, std::size_t maxBytes);
Outcome regularFileOutcomeBelow(const std::string& path, const std::string& root, std::size_t maxBytes);
Outcome regularFileOutcomeInFolder(int folderFd, const std::string& name, std::size_t maxBytes);
// The same with the bytes read into `buffer`, whose storage is reused from
// call to call (a scan over many files); the outcome's own bytes stay empty
// and `buffer` is empty unless the outcome is data.
Outcome regularFileInFolderInto(int folderFd, const std::string& name, std::size_t maxBytes, std::string& buffer);
// The descriptor is non-blocking: a file that would block on read gives
// EAGAIN instead.
HandleOutcome regularFileHandle(const std::string& path, bool followLinks);
// A folder opened as the calls above open a file's folder (user links
// refused on the way), and a regular file of it by name as
// regularFileHandle() opens one without following links: many files of
// one folder are read with the folder walked once.
HandleOutcome folderHandle(const std::string& path);
HandleOutcome regularFileHandleInFolder(int folderFd, const std::string& name);
// The same with the open file's status, as the open looked at it, in `opened`.
HandleOutcome regularFileHandleInFolder(int folderFd, const std::string& name, struct stat& opened);
// Reads a descriptor regularFileHandle() opened as the calls above read a
// file (data, tooLarge or unreadable), into `buffer` whose storage is reused
// from call to call: a caller that checks the open file's own status before
// and after reads each file once.
Outcome handleInto(int fd, std::size_t maxBytes, std::string& buffer);
// The same with the status the caller took of the open file since it was
// opened (its size sizes the read), not taken again.
Outcome handleInto(int fd, std::size_t maxBytes, std::string& buffer, const struct stat& opened);

}  // namespace QevSafeRead

}  // namespace qevkit
