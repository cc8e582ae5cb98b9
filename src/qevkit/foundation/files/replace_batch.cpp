#include "qevkit/foundation/files/replace_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qevkit::OnboardingFileIO {

ReplaceBatch::~ReplaceBatch() { discardFrom(0); }

Result<std::size_t> ReplaceBatch::folderOf(int folderFd) {
    struct stat st {};
    if (::fstat(folderFd, &st) != 0) return std::unexpected(Failure{Failure::Kind::open, errno});
    for (std::size_t i = 0; i < folders_.size(); ++i)
        if (folders_[i].dev == st.st_dev && folders_[i].ino == st.st_ino) return i;
    UniqueFd fd(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (!fd) return std::unexpected(Failure{Failure::Kind::open, errno});
    folders_.push_back({std::move(fd), st.st_dev, st.st_ino});
    return folders_.size() - 1;
}

Result<void> ReplaceBatch::stage(std::string_view data, const std::string& name, int folderFd, mode_t mode,
                                 Landing landing) {
    if (!underWay_) underWay_.emplace();
    auto folder = folderOf(folderFd);
    if (!folder) return std::unexpected(folder.error());
    auto temporary = writeTemporary(std::span<const std::string_view>(&data, 1), name, folderFd, mode, false);
    if (!temporary) return std::unexpected(temporary.error());
    files_.push_back({*folder, name, std::move(*temporary), landing});
    return {};
}

bool ReplaceBatch::syncsEachFile() const { return files_.size() <= kSyncedEachUpTo; }

int ReplaceBatch::syncFiles() {
    std::vector<dev_t> synced;
    std::vector<dev_t> eachFile;
    const bool each = syncsEachFile();
    for (const Folder& folder : folders_) {
        if (std::ranges::find(synced, folder.dev) != synced.end() ||
            std::ranges::find(eachFile, folder.dev) != eachFile.end())
            continue;
        if (!each && ::syncfs(folder.fd.get()) == 0)
            synced.push_back(folder.dev);
        else
            eachFile.push_back(folder.dev);
    }
    // Each file of a small batch, and each file where the whole file system
    // could not be synced (another file's error counts there too), as a
    // single replace does.
    for (const Staged& file : files_) {
        const Folder& folder = folders_[file.folder];
        if (std::ranges::find(eachFile, folder.dev) == eachFile.end()) continue;
        UniqueFd fd(::openat(folder.fd.get(), file.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd) return errno;
        if (::fsync(fd.get()) != 0 && errno != EINVAL) return errno;
    }
    return 0;
}

void ReplaceBatch::syncFolders() {
    if (syncsEachFile()) {
        for (const Folder& folder : folders_) ::fsync(folder.fd.get());
        return;
    }
    std::vector<dev_t> synced;
    for (const Folder& folder : folders_) {
        if (std::ranges::find(synced, folder.dev) != synced.end()) continue;
        if (::syncfs(folder.fd.get()) == 0)
            synced.push_back(folder.dev);
        else
            ::fsync(folder.fd.get());
    }
}

void ReplaceBatch::discardFrom(std::size_t first) {
    for (std::size_t i = first; i < files_.size(); ++i)
        ::unlinkat(folders_[files_[i].folder].fd.get(), files_[i].temporary.c_str(), 0);
    files_.clear();
    folders_.clear();
}

Result<void> ReplaceBatch::commit() {
    if (files_.empty()) {
        folders_.clear();
        underWay_.reset();
        return {};
    }
    if (const int error = syncFiles(); error != 0) {
        discardFrom(0);
        underWay_.reset();
        return std::unexpected(Failure{Failure::Kind::write, error});
    }
    // Those renamed come first in files_, the rest after `landed`.
    std::size_t landed = 0;
    int renameError = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Staged& file = files_[i];
        const int fd = folders_[file.folder].fd.get();
        if (::renameat(fd, file.temporary.c_str(), fd, file.name.c_str()) == 0) {
            if (landed != i) std::swap(files_[landed], files_[i]);
            ++landed;
            continue;
        }
        if (file.landing == Landing::bestEffort) continue;
        renameError = errno;
        break;
    }
    // The renames live in the folders: unsynced, a crash could bring back
    // the old files (or none) after the write was reported done.
    if (landed > 0) syncFolders();
    // Each folder is listed once for the stale temporaries of all it received.
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        std::vector<std::string_view> names;
        for (std::size_t i = 0; i < landed; ++i)
            if (files_[i].folder == f) names.push_back(files_[i].name);
        if (names.empty()) continue;
        sweepStaleTemporaries(folders_[f].fd.get(), [&names](std::string_view entry) {
            return std::ranges::any_of(names, [entry](std::string_view name) { return isTemporaryOf(entry, name); });
        });
    }
    discardFrom(landed);
    underWay_.reset();
    if (renameError != 0) return std::unexpected(Failure{Failure::Kind::rename, renameError});
    return {};
}

}  // namespace qevkit::OnboardingFileIO
