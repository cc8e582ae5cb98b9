/*
 * Gives the compiler file access within the vault folder. The root is opened once, refusing user
 * links. Each note path is split into pieces and walked from the root descriptor with links
 * refused, and the opened folders are cached by their relative path. Stamps, reads and atomic
 * replacements all use the folder descriptor and leaf name that folder() returns, so only the leaf
 * name is looked up again. The manifest lives directly in the root, and notes are listed by a
 * recursive walk.
 */
#include "qevkit/vault/disk/vault_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "qevkit/foundation/files/guarded_replace.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// Splits on "/" and drops empty pieces: "a//b/" gives ["a","b"] and "/" gives none.
std::vector<std::string> vaultPieces(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t at = path.find('/', from);
        const std::string_view piece =
            path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!piece.empty()) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return pieces;
}

// Example: a 12-byte regular file gives "<S_IFREG>:12:<sec>.<nsec>:<inode>", so a rewrite, a
// resize or a replacement by another file changes the stamp.
std::string vaultStampOf(const struct stat& st) {
    return std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_ino);
}

// Below the root every link is refused, whoever owns it: each component is
// opened with O_NOFOLLOW | O_DIRECTORY, a missing one made 0700 first.
std::expected<UniqueFd, int> vaultWalk(int from, const std::vector<std::string>& pieces) {
    // The walk works on a close-on-exec duplicate, so replacing the current descriptor never
    // closes the caller's.
    UniqueFd current(::fcntl(from, F_DUPFD_CLOEXEC, 0));
    if (!current) return std::unexpected(errno);
    for (const std::string& piece : pieces) {
        if (piece == ".") continue;
        // ".." is refused outright, so a walk cannot climb above its starting folder.
        if (piece == "..") return std::unexpected(EINVAL);
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(current.get(), piece.c_str(), flags);
        // A missing piece is created private (0700) and opened again. EEXIST is accepted, so a
        // folder made by someone else between the two calls still works.
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(current.get(), piece.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno);
            fd = ::openat(current.get(), piece.c_str(), flags);
        }
        // O_NOFOLLOW on a link fails with ELOOP, which is reported as ENOTDIR.
        if (fd < 0) return std::unexpected(errno == ELOOP ? ENOTDIR : errno);
        current.reset(fd);
    }
    return current;
}

void vaultListFolder(int fd, const std::string& prefix, int depth, std::vector<std::string>& out) {
    // Recursion stops at depth 8, and deeper notes are not listed.
    if (depth >= 8) return;
    // fdopendir takes over the descriptor it is given, so it gets a duplicate and fd stays usable
    // for fstatat and openat. rewinddir resets the offset the duplicate shares with fd.
    const int copy = ::dup(fd);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Names starting with ".", including "." and "..", are skipped.
        if (name.empty() || name.front() == '.') continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW sees a link as a link, so only real folders and regular ".md" files
        // count.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            UniqueFd child(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child) vaultListFolder(child.get(), prefix + name + "/", depth + 1, out);
        } else if (S_ISREG(st.st_mode) && name.ends_with(".md")) {
            out.push_back(prefix + name);
        }
    }
    ::closedir(dir);
}

}  // namespace

std::expected<std::unique_ptr<VaultDisk>, VaultDisk::Failure> VaultDisk::open(const std::string& root) {
    auto opened = OnboardingFileIO::openFolderRefusingUserLinks(root, true);
    if (!opened) {
        // Only folder failures keep their errno; every other kind becomes EIO.
        const int error = opened.error().kind == OnboardingFileIO::Failure::Kind::folder ? opened.error().error : EIO;
        return std::unexpected(Failure{root, error});
    }
    struct stat st {};
    // The root is tightened to 0700 when its permission bits differ, and a failed chmod is
    // ignored.
    if (::fstat(opened->get(), &st) == 0 && (st.st_mode & 07777) != 0700) (void)::fchmod(opened->get(), 0700);
    return std::unique_ptr<VaultDisk>(new VaultDisk(std::move(*opened)));
}

std::expected<VaultDisk::Place, VaultDisk::Failure> VaultDisk::folder(std::string_view path) {
    std::vector<std::string> pieces = vaultPieces(path);
    // An empty path, or one made only of slashes, has no leaf and is refused.
    if (pieces.empty()) return std::unexpected(Failure{std::string(path), EINVAL});
    std::string leaf = std::move(pieces.back());
    pieces.pop_back();
    // A bare name lives directly in the root, so it needs no walk and no cache entry.
    if (pieces.empty()) return Place{root_.get(), std::move(leaf)};
    std::string folderPath;
    for (const auto& piece : pieces) folderPath += (folderPath.empty() ? "" : "/") + piece;
    // Cached descriptors stay open as long as this object, so each folder is walked at most once
    // per VaultDisk.
    if (const auto cached = folders_.find(folderPath); cached != folders_.end())
        return Place{cached->second.get(), std::move(leaf)};
    auto walked = vaultWalk(root_.get(), pieces);
    if (!walked) return std::unexpected(Failure{folderPath, walked.error()});
    const int fd = walked->get();
    folders_.emplace(folderPath, std::move(*walked));
    return Place{fd, std::move(leaf)};
}

std::optional<std::string> VaultDisk::stamp(std::string_view path) {
    const auto place = folder(path);
    if (!place) return std::nullopt;
    struct stat st {};
    // The stamp describes a link itself, not its target. Any stat failure, a missing file
    // included, gives no stamp.
    if (::fstatat(place->fd, place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return vaultStampOf(st);
}

bool VaultDisk::isLinkOrSpecial(std::string_view path) {
    const auto place = folder(path);
    // An unreachable folder counts as special, so the note is refused. A missing leaf does not
    // count, since the note can still be created there.
    if (!place) return true;
    struct stat st {};
    if (::fstatat(place->fd, place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return !S_ISREG(st.st_mode);
}

QevSafeRead::Outcome VaultDisk::read(std::string_view path) {
    const auto place = folder(path);
    if (!place) return QevSafeRead::Outcome::unreadable(ENOTDIR);
    return QevSafeRead::regularFileOutcomeInFolder(place->fd, place->name, kReadCap);
}

OnboardingFileIO::Result<void> VaultDisk::write(std::string_view path, std::string_view bytes) {
    const auto place = folder(path);
    if (!place)
        return std::unexpected(OnboardingFileIO::Failure{OnboardingFileIO::Failure::Kind::folder, place.error().error});
    return OnboardingFileIO::replaceAtomically(bytes, place->name, place->fd, OnboardingFileIO::kPrivateFileMode);
}

OnboardingFileIO::Result<bool> VaultDisk::writeIfUnchanged(std::string_view path, std::string_view bytes,
                                                           const std::optional<std::string>& read) {
    const auto place = folder(path);
    if (!place)
        return std::unexpected(OnboardingFileIO::Failure{OnboardingFileIO::Failure::Kind::folder, place.error().error});
    // This check is passed to the replace as its condition. With nothing read, the file must still
    // be absent; otherwise its current bytes must equal what was read.
    const auto unchanged = [&] {
        const auto now = QevSafeRead::regularFileOutcomeInFolder(place->fd, place->name, kReadCap);
        if (!read) return now.kind == QevSafeRead::Outcome::Kind::absent;
        return now.isData() && now.bytes == *read;
    };
    return OnboardingFileIO::replaceAtomicallyIfUnchanged(bytes, place->name, place->fd,
                                                          OnboardingFileIO::kPrivateFileMode, unchanged);
}

VaultDisk::ManifestRead VaultDisk::loadManifest() {
    const auto outcome =
        QevSafeRead::regularFileOutcomeInFolder(root_.get(), std::string(VaultManifest::fileName), kReadCap);
    const L10n& l10n = L10n::shared();
    using Kind = QevSafeRead::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::data:
            // Bytes that do not decode count as unreadable, which makes the compiler skip its fast
            // path.
            if (auto manifest = VaultManifest::decoded(outcome.bytes)) return {std::move(*manifest)};
            return {ManifestRead::Unreadable{l10n.t("qev.vault.manifest.wrongSchema")}};
        case Kind::absent: return {ManifestRead::Absent{}};
        case Kind::notARegularFile: return {ManifestRead::Unreadable{l10n.t("qev.vault.manifest.notRegular")}};
        case Kind::tooLarge: return {ManifestRead::Unreadable{l10n.t("qev.vault.manifest.tooLarge")}};
        case Kind::unreadable: return {ManifestRead::Unreadable{errorText(outcome.error)}};
    }
    // Reached only for an outcome kind outside the switch.
    return {ManifestRead::Absent{}};
}

OnboardingFileIO::Result<void> VaultDisk::saveManifest(const VaultManifest& manifest) {
    return OnboardingFileIO::replaceAtomically(manifest.encoded(), std::string(VaultManifest::fileName), root_.get(),
                                               OnboardingFileIO::kPrivateFileMode);
}

std::string VaultDisk::errorText(int error) {
    // An errno is worded through the same reasons used for failed private writes.
    return PrivateWriteReason::of(OnboardingFileIO::Failure{OnboardingFileIO::Failure::Kind::open, error});
}

std::vector<std::string> VaultDisk::allNotes() const {
    std::vector<std::string> out;
    vaultListFolder(root_.get(), "", 0, out);
    // Sorted so the order does not depend on the order of directory entries.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qevkit
