#pragma once
#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>

namespace qevkit {

// Creates a file that must not exist yet, whole or not at all: the bytes go
// to a fresh temporary file in the same folder (created exclusively, never
// through a link), are synced, and the temporary file is then moved to its
// name by a move that never replaces. Readers thus see no name or the whole
// file; a name that already exists is never touched.
namespace ExclusiveCreate {

struct Failure {
    enum class Stage { temporary, write, move };
    Stage stage;
    int error;  // errno; EEXIST at `move` means the name was already taken
    bool operator==(const Failure&) const = default;
};

// `folderFd` stays open and is synced after the move. On every failure the
// temporary file is removed again.
std::expected<void, Failure> writeWhole(int folderFd, const std::string& name, const std::string& temporaryName,
                                        std::string_view data, mode_t mode);

}  // namespace ExclusiveCreate

}  // namespace qevkit
