#pragma once
#include <expected>
#include <string>

namespace qevkit {

// Readies the application's own SQLite file before SQLite opens it: the
// folders walked from "/" refusing user links (missing ones created 0700),
// the file created or opened without following a link, checked to be a
// regular file and set to 0600. SQLite then opens the returned path, made
// of the folder's real path, so nothing on the way can be swapped for a link
// between this check and the open.
namespace PrivateDatabaseFile {

struct Failure {
    enum class Kind { folderRefused, linkRefused, openFailed, notARegularFile, folderPath };
    Kind kind;
    int error = 0;  // errno of the call that failed, where there is one
    bool operator==(const Failure&) const = default;
};

// The real path SQLite should open.
std::expected<std::string, Failure> prepare(const std::string& path);

}  // namespace PrivateDatabaseFile

}  // namespace qevkit
