#include "qevkit/foundation/files/qev_safe_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::QevSafeRead {

namespace {

// Non-blocking so that a pipe or a device never holds the open; no
// controlling terminal is taken from a tty.
constexpr int kLeafFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

Outcome ofFolderFailure(const OnboardingFileIO::Failure& failure) {
    if (failure.kind != OnboardingFileIO::Failure::Kind::folder) return Outcome::unreadable(EIO);
    return failure.error == ENOENT ? Outcome::absent() : Outcome::unreadable(failure.error);
}

// An open descriptor of a regular file, or why there is none.
std::variant<Outcome, UniqueFd> openLeaf(int folderFd, const std::string& name, struct stat* taken = nullptr) {
    UniqueFd fd(::openat(folderFd, name.c_str(), kLeafFlags | O_NOFOLLOW));
    if (!fd) {
        const int err = errno;
        if (err == ENOENT) return Outcome::absent();
        if (err == ELOOP) return Outcome::notARegularFile();
        return Outcome::unreadable(err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Outcome::unreadable(errno);
    if (!S_ISREG(st.st_mode)) return Outcome::notARegularFile();
    if (taken) *taken = st;
    return fd;
}

// Reads at most `maxBytes` of `fd` into `bytes` (its storage reused),
// straight into the string: the file's bytes are copied once. Data,
// tooLarge or unreadable. `known`: the file's status the caller took since
// it opened it, so it is not taken again.
Outcome::Kind readCappedInto(int fd, std::size_t maxBytes, std::string& bytes, int& error,
                             const struct stat* known = nullptr) {
    // One byte past the cap tells a file of exactly the cap from a longer one.
    maxBytes = std::min(maxBytes, std::numeric_limits<std::size_t>::max() - 1);
    const std::size_t limit = maxBytes + 1;
    std::size_t expected = 0;
    struct stat st {};
    if (known)
        st = *known;
    else if (::fstat(fd, &st) != 0)
        st.st_size = 0;
    if (st.st_size > 0) expected = static_cast<std::size_t>(st.st_size);
    // Room for what the size says and a byte more, so a file that grew is seen.
    std::size_t room = std::min(limit, std::max<std::size_t>(std::min(expected, maxBytes) + 1, 4096));
    std::size_t used = 0;
    bytes.clear();
    while (used < limit) {
        if (used == bytes.size()) {
            room = std::min(limit, std::max(room, used * 2));
            // The new tail is written by read() below before it counts.
            bytes.resize_and_overwrite(room, [](char*, std::size_t n) { return n; });
        }
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            error = EIO;
            return Outcome::Kind::unreadable;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        // Reads that come to the size looked at, short of the room asked,
        // met the end: the file was that long when looked at, and a read
        // only to hear so is spared. Files whose size says nothing (0, or a
        // page in the kernel's own folders) read on to the end.
        if (used == expected && used < bytes.size() && expected > 0) break;
    }
    bytes.resize(used);
    if (used > maxBytes) {
        bytes.clear();
        return Outcome::Kind::tooLarge;
    }
    return Outcome::Kind::data;
}

Outcome readCapped(int fd, std::size_t maxBytes) {
    Outcome out;
    out.kind = readCappedInto(fd, maxBytes, out.bytes, out.error);
    return out;
}

Outcome leafOutcome(int folderFd, const std::string& name, std::size_t maxBytes) {
    auto leaf = openLeaf(folderFd, name);
    if (auto* refusal = std::get_if<Outcome>(&leaf)) return *refusal;
    return readCapped(std::get<UniqueFd>(leaf).get(), maxBytes);
}

struct FolderAndLeaf {
    std::vector<std::string> folder;
    std::string leaf;
};

FolderAndLeaf split(const std::string& path) {
    auto parts = LexicalPath::absoluteComponents(path);
    FolderAndLeaf out;
    if (!parts.empty()) {
        out.leaf = parts.back();
        parts.pop_back();
    }
    out.folder = std::move(parts);
    return out;
}

std::variant<Outcome, UniqueFd> openContainingFolder(const std::vector<std::string>& folder) {
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(LexicalPath::joinAbsolute(folder), false);
    if (!fd) return ofFolderFailure(fd.error());
    return std::move(*fd);
}

HandleOutcome followingLinks(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), kLeafFlags));
    if (!fd) return errno == ENOENT ? Outcome::absent() : Outcome::unreadable(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Outcome::unreadable(errno);
    if (!S_ISREG(st.st_mode)) return Outcome::notARegularFile();
    // Left non-blocking: some "regular" files block on read (the kernel's
    // log, /proc/kmsg, reached through a link), and a read that waits for
    // them would hold the reader forever. Plain files read as before.
    return fd;
}

}  // namespace

Outcome regularFileOutcome(const std::string& path, std::size_t maxBytes) {
    auto [folderParts, leaf] = split(path);
    auto folder = openContainingFolder(folderParts);
    if (auto* refusal = std::get_if<Outcome>(&folder)) return *refusal;
    return leafOutcome(std::get<UniqueFd>(folder).get(), leaf, maxBytes);
}

std::optional<std::string> regularFile(const std::string& path, std::size_t maxBytes) {
    auto outcome = regularFileOutcome(path, maxBytes);
    if (!outcome.isData() || outcome.bytes.empty()) return std::nullopt;
    return std::move(outcome.bytes);
}

Outcome regularFileOutcomeBelow(const std::string& path, const std::string& root, std::size_t maxBytes) {
    const auto rootParts = LexicalPath::absoluteComponents(root);
    auto pathParts = LexicalPath::absoluteComponents(path);
    if (pathParts.size() <= rootParts.size() || !std::equal(rootParts.begin(), rootParts.end(), pathParts.begin()))
        return Outcome::unreadable(EINVAL);
    const std::string leaf = pathParts.back();
    pathParts.pop_back();
    auto folder =
        OnboardingFileIO::openFolder(LexicalPath::joinAbsolute(pathParts), LexicalPath::joinAbsolute(rootParts), false);
    if (!folder) return ofFolderFailure(folder.error());
    return leafOutcome(folder->get(), leaf, maxBytes);
}

Outcome regularFileOutcomeInFolder(int folderFd, const std::string& name, std::size_t maxBytes) {
    return leafOutcome(folderFd, name, maxBytes);
}

Outcome regularFileInFolderInto(int folderFd, const std::string& name, std::size_t maxBytes, std::string& buffer) {
    buffer.clear();
    auto leaf = openLeaf(folderFd, name);
    if (auto* refusal = std::get_if<Outcome>(&leaf)) return *refusal;
    Outcome out;
    out.kind = readCappedInto(std::get<UniqueFd>(leaf).get(), maxBytes, buffer, out.error);
    return out;
}

HandleOutcome regularFileHandle(const std::string& path, bool followLinks) {
    if (followLinks) return followingLinks(path);
    auto [folderParts, leaf] = split(path);
    auto folder = openContainingFolder(folderParts);
    if (auto* refusal = std::get_if<Outcome>(&folder)) return *refusal;
    auto opened = openLeaf(std::get<UniqueFd>(folder).get(), leaf);
    if (auto* refusal = std::get_if<Outcome>(&opened)) return *refusal;
    return std::move(std::get<UniqueFd>(opened));
}

HandleOutcome folderHandle(const std::string& path) {
    auto folder = openContainingFolder(LexicalPath::absoluteComponents(path));
    if (auto* refusal = std::get_if<Outcome>(&folder)) return *refusal;
    return std::move(std::get<UniqueFd>(folder));
}

HandleOutcome regularFileHandleInFolder(int folderFd, const std::string& name) {
    auto opened = openLeaf(folderFd, name);
    if (auto* refusal = std::get_if<Outcome>(&opened)) return *refusal;
    return std::move(std::get<UniqueFd>(opened));
}

HandleOutcome regularFileHandleInFolder(int folderFd, const std::string& name, struct stat& opened) {
    auto leaf = openLeaf(folderFd, name, &opened);
    if (auto* refusal = std::get_if<Outcome>(&leaf)) return *refusal;
    return std::move(std::get<UniqueFd>(leaf));
}

Outcome handleInto(int fd, std::size_t maxBytes, std::string& buffer) {
    Outcome out;
    out.kind = readCappedInto(fd, maxBytes, buffer, out.error);
    if (!out.isData()) buffer.clear();
    return out;
}

Outcome handleInto(int fd, std::size_t maxBytes, std::string& buffer, const struct stat& opened) {
    Outcome out;
    out.kind = readCappedInto(fd, maxBytes, buffer, out.error, &opened);
    if (!out.isData()) buffer.clear();
    return out;
}

}  // namespace qevkit::QevSafeRead
