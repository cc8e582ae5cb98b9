/*
 * Unpacks a gzip tarball in two full reads of the archive. The first read judges every entry,
 * checking its path, type and bits and adding up the declared file sizes; nothing is written. Only
 * when every entry passes is the destination made. The second read judges each entry again and
 * writes it under a directory descriptor with the *at calls, counting the bytes actually read
 * against the limit. Every library call goes through archiveLibrary, which openTarball checks
 * first.
 */
#include "appupdate/updater/install/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "appupdate/updater/install/archive_library.h"
#include "qevkit/foundation/files/unique_fd.h"

namespace appupdate::ArchiveUnpack {

namespace {

// Only reached once the tarball's opening has found the library loaded.
const ArchiveLibrary& unpackArchive() { return *archiveLibrary(); }

// Runs only on a non-null reader, which exists only after openTarball has found the library
// loaded.
struct ArchiveReadFree {
    void operator()(archive* a) const { unpackArchive().read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;

// Only the gzip filter and the tar format are enabled, and the file is read in 64 KiB blocks. A
// library that failed to load returns its load error.
std::expected<ArchiveReader, std::string> openTarball(const std::string& path) {
    if (const auto& library = archiveLibrary(); !library) return std::unexpected(library.error());
    ArchiveReader reader(unpackArchive().read_new());
    if (!reader) return std::unexpected("no archive reader");
    unpackArchive().read_support_filter_gzip(reader.get());
    unpackArchive().read_support_format_tar(reader.get());
    if (unpackArchive().read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        return std::unexpected(std::string("unreadable archive: ") + unpackArchive().error_string(reader.get()));
    }
    return reader;
}

// The entry's path split into components: relative, no "..", nothing empty
// but a trailing slash.
std::expected<std::vector<std::string>, std::string> entryComponents(const char* pathname) {
    // A null or empty name is refused, as is a leading slash.
    if (!pathname || !*pathname) return std::unexpected("an entry without a name");
    std::string_view path(pathname);
    if (path.starts_with('/')) return std::unexpected("an absolute path: " + std::string(path));
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts and "." are dropped while ".." anywhere is refused, so "a//./b/" gives {"a",
    // "b"} and "a/../b" fails.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return std::unexpected("a path that climbs out: " + std::string(path));
        if (!part.empty() && part != ".") parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // "." or "./" leaves no parts and would name the destination itself.
    if (parts.empty()) return std::unexpected("an entry for the root itself");
    return parts;
}

// A link's target, read from the link's own folder, stays inside.
bool linkStaysInside(const std::vector<std::string>& entry, std::string_view target) {
    // Depth starts at the link's own folder: for a/b/link it is 2. With the target "../../x" it
    // goes 1, 0, then 1, so the link stays inside. With "../../../x" it reaches -1 and is refused.
    // An empty or absolute target is refused.
    if (target.empty() || target.starts_with('/')) return false;
    long depth = long(entry.size()) - 1;
    std::size_t start = 0;
    while (start <= target.size()) {
        const auto slash = target.find('/', start);
        const auto part =
            target.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Checks the path, refuses hard links and set-id bits, and lets through only files, folders and
// inside-pointing links. `total` adds each regular file's declared header size, so the first read
// can refuse an oversized archive before anything is written.
std::expected<void, std::string> judgeEntry(archive_entry* entry, std::int64_t& total, const Limits& limits) {
    const auto parts = entryComponents(unpackArchive().entry_pathname(entry));
    if (!parts) return std::unexpected(parts.error());
    if (unpackArchive().entry_hardlink(entry))
        return std::unexpected("a hard link: " + std::string(unpackArchive().entry_pathname(entry)));
    const mode_t mode = unpackArchive().entry_mode(entry);
    if (mode & (S_ISUID | S_ISGID))
        return std::unexpected("a set-id entry: " + std::string(unpackArchive().entry_pathname(entry)));
    switch (unpackArchive().entry_filetype(entry)) {
        case AE_IFREG:
            total += unpackArchive().entry_size(entry);
            if (total > limits.maxBytes) return std::unexpected("more bytes than an update may hold");
            return {};
        case AE_IFDIR: return {};
        case AE_IFLNK: {
            const char* target = unpackArchive().entry_symlink(entry);
            if (!target || !linkStaysInside(*parts, target)) {
                return std::unexpected("a link that leads outside: " +
                                       std::string(unpackArchive().entry_pathname(entry)));
            }
            return {};
        }
        default:
            return std::unexpected("neither file, folder nor link: " +
                                   std::string(unpackArchive().entry_pathname(entry)));
    }
}

// Opens (making when asked) each folder of `parts` below `root`, never
// through a link.
std::expected<qevkit::UniqueFd, std::string> openParent(int root, const std::vector<std::string>& parts,
                                                        std::size_t count) {
    // Works on a duplicate so the caller's root stays open. Opens the first `count` parts.
    qevkit::UniqueFd current(::dup(root));
    for (std::size_t i = 0; i < count; ++i) {
        // An existing folder is accepted (EEXIST). O_NOFOLLOW and O_DIRECTORY then refuse a link
        // or file already sitting at that name.
        if (::mkdirat(current.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            return std::unexpected("cannot make " + parts[i] + ": " + std::strerror(errno));
        }
        qevkit::UniqueFd next(
            ::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return std::unexpected("cannot enter " + parts[i] + ": " + std::strerror(errno));
        current = std::move(next);
    }
    return current;
}

std::expected<void, std::string> writeEntry(archive* reader, archive_entry* entry, int root, std::int64_t& written,
                                            const Limits& limits) {
    // The dereference holds because the caller judged this same entry just before.
    const auto parts = *entryComponents(unpackArchive().entry_pathname(entry));
    const auto type = unpackArchive().entry_filetype(entry);
    // A folder opens all of its parts, which also makes the folder itself. Any other entry opens
    // all parts but the last.
    auto parent = openParent(root, parts, type == AE_IFDIR ? parts.size() : parts.size() - 1);
    if (!parent) return std::unexpected(parent.error());
    if (type == AE_IFDIR) return {};
    const std::string& name = parts.back();
    if (type == AE_IFLNK) {
        // The target was checked by linkStaysInside, and later writes never follow it.
        if (::symlinkat(unpackArchive().entry_symlink(entry), parent->get(), name.c_str()) != 0) {
            return std::unexpected("cannot link " + name + ": " + std::strerror(errno));
        }
        return {};
    }
    // Drops group and other write and the set-id bits, then adds owner read and write: 0777
    // becomes 0755, and 0444 becomes 0644.
    const mode_t mode = (unpackArchive().entry_perm(entry) & 0755) | S_IRUSR | S_IWUSR;
    qevkit::UniqueFd file(
        ::openat(parent->get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file) return std::unexpected("cannot write " + name + ": " + std::strerror(errno));
    char buffer[1 << 16];
    for (;;) {
        // Zero ends the entry's data, and a negative count is a read error.
        const la_ssize_t n = unpackArchive().read_data(reader, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) return std::unexpected(std::string("unreadable archive: ") + unpackArchive().error_string(reader));
        // Counts the bytes actually read rather than the header size, so a file longer than its
        // header claims still meets the limit.
        written += n;
        if (written > limits.maxBytes) return std::unexpected("more bytes than an update may hold");
        for (la_ssize_t off = 0; off < n;) {
            // Short writes continue from where they stopped, and EINTR retries.
            const ssize_t w = ::write(file.get(), buffer + off, std::size_t(n - off));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return std::unexpected("cannot write " + name + ": " + std::strerror(errno));
            off += w;
        }
    }
    ::fchmod(file.get(), mode);
    return {};
}

// Reads the archive's entries in order, handing each to `visit`, with at
// most `maxEntries` of them; the first failure, or a stop, ends the read.
template <class Visit>
std::expected<std::int64_t, std::string> eachEntry(const std::string& path, std::int64_t maxEntries,
                                                   const std::stop_token& stop, Visit visit) {
    // Each call opens the archive afresh, which is why the two passes read it twice.
    auto reader = openTarball(path);
    if (!reader) return std::unexpected(reader.error());
    std::int64_t entries = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = unpackArchive().read_next_header(reader->get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) {
            return std::unexpected(std::string("unreadable archive: ") + unpackArchive().error_string(reader->get()));
        }
        // Counted before the visit, so entry maxEntries + 1 fails.
        if (++entries > maxEntries) return std::unexpected("more entries than an update may hold");
        // Checked after each header and before its visit, so a stop takes effect between entries.
        if (stop.stop_requested()) return std::unexpected(std::string(kStopped));
        if (auto visited = visit(reader->get(), entry); !visited) return std::unexpected(visited.error());
    }
    return entries;
}

}  // namespace

std::expected<void, std::string> unpack(const std::string& archivePath, const std::string& destination, Limits limits,
                                        std::stop_token stop) {
    // Only the first read's sum of declared sizes goes here.
    std::int64_t total = 0;
    const auto judged = eachEntry(archivePath, limits.maxEntries, stop,
                                  [&](archive*, archive_entry* entry) { return judgeEntry(entry, total, limits); });
    if (!judged) return std::unexpected(judged.error());
    // Refused before the destination is made, so nothing is left behind.
    if (*judged == 0) return std::unexpected("an empty archive");
    // mkdir fails if the destination already exists, keeping the "must not exist" rule.
    if (::mkdir(destination.c_str(), 0755) != 0) {
        return std::unexpected("cannot make " + destination + ": " + std::strerror(errno));
    }
    // O_NOFOLLOW refuses a destination that became a link between the mkdir and the open.
    qevkit::UniqueFd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root) return std::unexpected("cannot open " + destination + ": " + std::strerror(errno));
    std::int64_t written = 0;
    const auto wrote = eachEntry(archivePath, limits.maxEntries, stop, [&](archive* reader, archive_entry* entry) {
        // Judged again: the file may have changed between the two reads.
        std::int64_t ignored = 0;
        if (auto again = judgeEntry(entry, ignored, limits); !again) return again;
        return writeEntry(reader, entry, root.get(), written, limits);
    });
    // Whatever was written before a failure stays on disk.
    if (!wrote) return std::unexpected(wrote.error());
    return {};
}

}  // namespace appupdate::ArchiveUnpack
