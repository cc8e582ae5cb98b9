#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/foundation/files/writes_under_way.h"

namespace qevkit::OnboardingFileIO {

// The first half of a replace: the pieces written to a fresh temporary file
// beside `name` with `mode`, synced only when `sync`; the temporary's name.
// Nothing is left behind when it fails.
Result<std::string> writeTemporary(std::span<const std::string_view> pieces, const std::string& name, int folderFd,
                                   mode_t mode, bool sync);

// Many atomic replaces that wait for the disk once: each file is written
// to its temporary beside the target when staged, all of them are synced
// together at commit (one sync per file system; a batch of a few files
// syncs each file and folder instead), then each is renamed over its target
// in the order staged and the folders synced together. A reader
// sees each target old or new, whole, as with replaceAtomically; a write of
// many small files costs two waits for the disk instead of two per file.
class ReplaceBatch {
public:
    ReplaceBatch() = default;
    ReplaceBatch(const ReplaceBatch&) = delete;
    ReplaceBatch& operator=(const ReplaceBatch&) = delete;
    // The temporaries of what was staged and not committed are removed.
    ~ReplaceBatch();

    // Whether a file that cannot be renamed into place stops the rest.
    enum class Landing { required, bestEffort };

    // Writes `data` to a fresh temporary beside `name` in the folder (its
    // descriptor is duplicated: the caller's may close); the target is
    // untouched until commit(). Fails as replaceAtomically does before its
    // sync, leaving nothing behind.
    Result<void> stage(std::string_view data, const std::string& name, int folderFd, mode_t mode,
                       Landing landing = Landing::required);

    // Lands what was staged. A failed sync lands nothing (`write`); the
    // first required file that cannot be renamed (`rename`) stops the rest,
    // those before it stay; a best-effort one is left out alone. Nothing
    // staged stays in the batch either way.
    Result<void> commit();

    std::size_t size() const { return files_.size(); }

private:
    struct Folder {
        UniqueFd fd;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    struct Staged {
        std::size_t folder;  // in folders_
        std::string name;
        std::string temporary;
        Landing landing;
    };

    // Up to this many files, each file and folder is synced on its own: a
    // file system's sync also waits for every other program's unwritten
    // data there, which a build or a download beside the quit can make
    // hundreds of megabytes; beyond it, one sync costs less than many.
    static constexpr std::size_t kSyncedEachUpTo = 8;
    bool syncsEachFile() const;

    Result<std::size_t> folderOf(int folderFd);
    // Every staged file's bytes, then (after the renames) every folder's
    // entries on the disk: one sync per file system, each file or folder
    // on its own where that sync fails.
    int syncFiles();
    void syncFolders();
    void discardFrom(std::size_t first);

    std::vector<Folder> folders_;
    std::vector<Staged> files_;
    // From the first file staged until the batch has landed or been discarded.
    std::optional<WritesUnderWay::Scope> underWay_;
};

}  // namespace qevkit::OnboardingFileIO
