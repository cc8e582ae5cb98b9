/*
 * Uses exclusive directory creation in a notify-claims folder as a per-banner mark shared across
 * processes. name turns any key into a usable folder name, claim creates the mark, release removes
 * one, and prune removes old ones by modification time. Every call opens the claims folder with
 * O_NOFOLLOW and works relative to that descriptor with the *at calls.
 */
#include "qevkit/notifications/queue/notify_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit::QevNotifyClaim {

namespace {

// O_DIRECTORY and O_NOFOLLOW make the open fail when the path is a symbolic link or not a
// directory; the UniqueFd is then empty.
UniqueFd openClaimsFolder(const std::string& supportFolder) {
    return UniqueFd(::open(folder(supportFolder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::string folder(const std::string& supportFolder) { return supportFolder + "/notify-claims"; }

// Walks the key by UTF-8 lead byte, counting one character per scalar, with the length taken from
// the lead byte alone. A non-ASCII scalar becomes a single "_". Example: "a b" gives "a_b"
// followed by "~" and the hash.
std::string name(std::string_view key) {
    std::string out;
    std::size_t count = 0;
    bool changed = false;
    for (std::size_t i = 0; i < key.size(); ++count) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        std::size_t length = 1;
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        const bool keep = c < 0x80 && (std::isalnum(c) || c == '-' || c == '_' || c == '.');
        if (!keep) changed = true;
        if (count < kNameCharacters) out.push_back(keep ? static_cast<char>(c) : '_');
        i += length;
    }
    // Keys over 200 characters, or ones that would give an empty name, "." or "..", are hashed as
    // well.
    if (count > kNameCharacters || out.empty() || out == "." || out == "..") changed = true;
    // A key that does not stand as it is gets the hash of the whole key, after
    // a "~" no kept key holds: two keys never share a claim, so no banner is
    // dropped for another's.
    if (changed) out += "~" + sha256Hex(key).substr(0, 32);
    return out;
}

Outcome claim(std::string_view key, const std::string& supportFolder) {
    // mkdir creates only the last component, and an existing folder is accepted.
    if (::mkdir(folder(supportFolder).c_str(), 0700) != 0 && errno != EEXIST) return Outcome::failed;
    UniqueFd claims = openClaimsFolder(supportFolder);
    if (!claims) return Outcome::failed;
    // mkdirat either creates the folder or fails, so EEXIST means another caller already holds
    // this key; any other errno is failed.
    if (::mkdirat(claims.get(), name(key).c_str(), 0700) == 0) return Outcome::claimed;
    return errno == EEXIST ? Outcome::alreadyClaimed : Outcome::failed;
}

// Failures are ignored. AT_REMOVEDIR removes only an empty directory.
void release(std::string_view key, const std::string& supportFolder) {
    UniqueFd claims = openClaimsFolder(supportFolder);
    if (claims) ::unlinkat(claims.get(), name(key).c_str(), AT_REMOVEDIR);
}

// fdopendir takes ownership of the descriptor it is given and closedir closes it, so a dup is
// listed while the original stays open for fstatat and unlinkat. Entries that are not directories,
// symbolic links included, are skipped. Ages compare whole seconds: with olderThan 3600, a claim
// modified 3601 s ago is removed and one modified 3600 s ago stays. A folder that is not empty
// fails AT_REMOVEDIR and stays.
void prune(const std::string& supportFolder, TimePoint now, std::chrono::seconds olderThan) {
    UniqueFd claims = openClaimsFolder(supportFolder);
    if (!claims) return;
    int listFd = ::dup(claims.get());
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view n = entry->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(dir);
    const auto nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    for (const auto& n : names) {
        struct stat st {};
        if (::fstatat(claims.get(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (nowSeconds - st.st_mtim.tv_sec > olderThan.count()) ::unlinkat(claims.get(), n.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace qevkit::QevNotifyClaim
