#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace qevkit {

// The user's own folders (one directly in the home, or the application's
// folder in an XDG folder) are often links a dotfile manager made. Such a
// link is followed when the link and the folder it names both belong to the
// user running us; any other link there is refused, with the reason. Links
// further down are never looked at here: the walks below refuse them.
namespace UserFolderLink {

enum class Refusal { linkOfAnotherUser, folderOfAnotherUser, notAFolder };

struct Reading {
    std::string folder;              // the folder to open: the link's target (its real path) or `path` itself
    bool followed = false;           // `path` is a link and `folder` its target
    std::optional<Refusal> refused;  // `path` is a link that is not followed
    bool operator==(const Reading&) const = default;
};

// `path` as a walk should take it; a missing path or one that is no link
// comes back as it is.
Reading read(const std::string& path, uid_t user);

// Where a path below the user's `home` is to be opened: when its folder
// directly in the home is a link that is followed, the target stands in for
// it and is the root below which every link is refused; otherwise `below`
// is the home. `refusedLink` names the link that was refused, if one was.
struct Place {
    std::string path;
    std::string below;
    std::optional<Refusal> refused;
    std::string refusedLink;
    bool operator==(const Place&) const = default;
};
Place inHome(const std::string& path, const std::string& home, uid_t user);

// Plain English for the log.
std::string describe(const std::string& link, Refusal why);

}  // namespace UserFolderLink

}  // namespace qevkit
