#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit {

// The watched project folders, shared with the review worker and the
// sibling tools through `watch-roots.json` in the support folder. Every
// list read or written is normalised. A file that cannot be read or trusted
// is reported with its reason and never overwritten. Our writers hold the
// lock on `watch-roots.json.lock` beside it from their read to their rename
// (FileLock); a writer that takes none can still have its change, or ours,
// lost, though the file stays whole.
class SharedWatchList {
public:
    static constexpr int version = 1;
    static constexpr std::size_t maxBytes = 1'048'576;
    static constexpr const char* fileName = "watch-roots.json";

    struct Reading {
        enum class Kind { unreadable, roots, absent };
        Kind kind = Kind::absent;
        std::string reason;              // for unreadable
        std::vector<std::string> roots;  // for roots, normalised

        static Reading unreadable(std::string why) { return {Kind::unreadable, std::move(why), {}}; }
        static Reading ofRoots(std::vector<std::string> list) { return {Kind::roots, {}, std::move(list)}; }
        static Reading absent() { return {}; }
        bool operator==(const Reading&) const = default;
    };

    struct WriteError {
        enum class Kind { refusedUnreadable, io };
        Kind kind;
        std::string text;
        bool operator==(const WriteError&) const = default;
    };
    using WriteResult = std::expected<void, WriteError>;

    // `home` expands a leading "~" in the paths given to it.
    SharedWatchList(std::string path, std::string home);
    static SharedWatchList inSupportFolder(const std::string& supportFolder, const std::string& home);

    const std::string& path() const { return path_; }

    Reading read() const;
    // The roots; none when the file is absent or unreadable.
    std::optional<std::vector<std::string>> load() const;
    // Replaces the stored list with the normalised form of `roots`; a
    // private file that already holds exactly what would be written is left
    // untouched.
    WriteResult save(const std::vector<std::string>& roots) const;
    // Adds one folder; writes only when the list changes.
    WriteResult add(const std::string& root) const;

    // Standardised (leading "~" expanded, repeated slashes and "." removed,
    // ".." resolved in absolute paths), trailing slashes cut, empty entries
    // and duplicates dropped, sorted.
    static std::vector<std::string> normalised(const std::vector<std::string>& roots, const std::string& home);

private:
    Reading readingOf(const QevSafeRead::Outcome& outcome) const;
    std::expected<UniqueFd, WriteError> lock() const;
    // `save` for a caller that holds the lock.
    WriteResult saveLocked(const std::vector<std::string>& roots) const;

    std::string path_;
    std::string home_;
};

}  // namespace qevkit
