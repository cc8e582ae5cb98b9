/*
 * Decides whether a link at the top of a user's folder tree may be followed, and rewrites a path
 * through it. `read` looks at the link itself, then at its target, then resolves the target's real
 * path, refusing at the first failed check. `inHome` splits both paths lexically, and only looks
 * further when the path lies at least two components below the home. It then reads the first
 * component under the home and puts its target in place of the home prefix. `describe` turns a
 * refusal into log text.
 */
#include "qevkit/foundation/core/user_folder_link.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::UserFolderLink {

Reading read(const std::string& path, uid_t user) {
    Reading out{path, false, std::nullopt};
    struct stat link {};
    // `lstat` looks at the link itself, not at what it names; a missing path or a non-link returns
    // with `followed` false and no refusal, so the caller opens `path` as it is.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return out;
    if (link.st_uid != user) {
        out.refused = Refusal::linkOfAnotherUser;
        return out;
    }
    struct stat target {};
    // `stat` follows every link in the chain, so the folder type and owner tested here are those
    // of the final target.
    if (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
        out.refused = Refusal::notAFolder;
        return out;
    }
    if (target.st_uid != user) {
        out.refused = Refusal::folderOfAnotherUser;
        return out;
    }
    // `realpath` allocates its result with malloc, hence `free` as the deleter; a failure here
    // (for example a target gone since `stat`) is refused as `notAFolder`.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        out.refused = Refusal::notAFolder;
        return out;
    }
    out.folder = real.get();
    out.followed = true;
    return out;
}

Place inHome(const std::string& path, const std::string& home, uid_t user) {
    const auto homeParts = LexicalPath::absoluteComponents(home);
    const auto parts = LexicalPath::absoluteComponents(path);
    Place out{LexicalPath::joinAbsolute(parts), LexicalPath::joinAbsolute(homeParts), std::nullopt, {}};
    // A file directly in the home is no folder of the user's: its own rules apply.
    if (parts.size() <= homeParts.size() + 1) return out;
    for (std::size_t i = 0; i < homeParts.size(); ++i)
        if (parts[i] != homeParts[i]) return out;
    // Avoids a double slash when the home is the root: home "/" gives "/x", not "//x".
    const std::string first = out.below + (out.below == "/" ? "" : "/") + parts[homeParts.size()];
    const Reading reading = read(first, user);
    if (reading.refused) {
        out.refused = reading.refused;
        out.refusedLink = first;
        return out;
    }
    if (!reading.followed) return out;
    // Example: with ".config" linking to "/data/cfg", "/home/u/.config/app/f" becomes `below`
    // "/data/cfg" and `path` "/data/cfg/app/f".
    out.below = reading.folder;
    out.path = reading.folder;
    for (std::size_t i = homeParts.size() + 1; i < parts.size(); ++i) out.path += "/" + parts[i];
    return out;
}

std::string describe(const std::string& link, Refusal why) {
    switch (why) {
        case Refusal::linkOfAnotherUser: return link + " is a link that belongs to another user, so it is not followed";
        case Refusal::folderOfAnotherUser:
            return link + " is a link to a folder of another user, so it is not followed";
        case Refusal::notAFolder: return link + " is a link to something that is no folder, so it is not followed";
    }
    // Reached only for a value outside the three enumerators.
    return link + " is a link, so it is not followed";
}

}  // namespace qevkit::UserFolderLink
