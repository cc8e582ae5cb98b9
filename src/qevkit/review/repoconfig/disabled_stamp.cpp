/*
 * Finds out who placed a .qev/DISABLED stamp, and writes or removes that stamp. A stamp is read
 * through a folder descriptor without following links and is checked as a regular file both before
 * and after opening. At most 4096 bytes are read, and the text is then sorted by its nonblank
 * lines into desktop, older build or by hand. applyDisabledStamp removes only a desktop stamp when
 * review is turned on, reports every other stamp in staysOff, and writes a new stamp atomically
 * when review is off and none exists.
 */
#include "qevkit/review/repoconfig/disabled_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/umask_modes.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::QevService {

namespace {

constexpr std::size_t kOwnerReadLimit = 4096;
constexpr std::string_view kOlderBuildLine = "disabled by Vantorel";

// Length of the newline character at `i` (LF, CR, VT, FF, NEL, LS, PS), or 0.
std::size_t newlineAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(text[i + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
    }
    return 0;
}

// EINTR is retried. Any other read error throws away the bytes already read, so the content is
// empty and is judged by hand. An owner line past the first 4096 bytes is never seen.
DisabledStampOwner ownerOfOpenFile(int fd) {
    std::string bytes(kOwnerReadLimit, '\0');
    std::size_t got = 0;
    while (got < kOwnerReadLimit) {
        const ssize_t n = ::read(fd, bytes.data() + got, kOwnerReadLimit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            got = 0;  // a read error counts as empty content
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return disabledStampOwnerOfText(bytes);
}

// The stat before opening keeps a FIFO or device from being opened, and O_NONBLOCK keeps an open
// from hanging. The fstat after opening catches a file that was swapped between the two calls.
// Every failure answers byHand, so that stamp is never removed.
DisabledStampOwner ownerOfLeaf(int folderFd, const char* name) {
    struct stat st {};
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return DisabledStampOwner::byHand;
    UniqueFd fd(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return DisabledStampOwner::byHand;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return DisabledStampOwner::byHand;
    return ownerOfOpenFile(fd.get());
}

}  // namespace

std::string disabledStampText(TimePoint now) {
    return "disabled by Vantorel " + InternetDateTime::utcSeconds(now) + "\n" + std::string(disabledStampOwnerLine) +
           "\n" + "Vantorel removes this file only when review is turned back on in its Pipeline pane, and only " +
           "because of the line above. A .qev/DISABLED without that line is never removed by Vantorel." + "\n";
}

// Any break that newlineAt knows splits lines. Lines are trimmed of spaces and tabs only, and
// empty ones are dropped.
DisabledStampOwner disabledStampOwnerOfText(std::string_view bytes) {
    const std::string text = repairedUtf8(bytes);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The pass at i == size uses width 1 to close a last line that has no trailing break.
    for (std::size_t i = 0; i <= text.size();) {
        const std::size_t width = i < text.size() ? newlineAt(text, i) : 1;
        if (width == 0) {
            ++i;
            continue;
        }
        // Blank lines, also those of spaces and tabs only, are not lines.
        const auto line = trimmedOf(std::string_view(text).substr(start, i - start), kSpacesAndTabs);
        if (!line.empty()) lines.push_back(line);
        i += width;
        start = i;
    }
    // The owner line anywhere among the lines wins, even among other text.
    for (const auto line : lines)
        if (line == disabledStampOwnerLine) return DisabledStampOwner::desktop;
    // Example: "disabled by Vantorel\n\n  \n" leaves one line and counts as an older build; any
    // second nonblank line makes it by hand.
    if (lines.size() == 1 && lines.front() == kOlderBuildLine) return DisabledStampOwner::olderBuild;
    return DisabledStampOwner::byHand;
}

// A folder that cannot be opened, or a path with no last name, counts as by hand.
DisabledStampOwner disabledStampOwner(const std::string& path) {
    const auto [folder, name] = LexicalPath::folderAndName(path);
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd || name.empty()) return DisabledStampOwner::byHand;
    return ownerOfLeaf(folderFd.get(), name.c_str());
}

DisabledStampOwner disabledStampOwnerIn(int folderFd, const std::string& name) {
    return ownerOfLeaf(folderFd, name.c_str());
}

OnboardingFileIO::Result<void> applyDisabledStamp(int qevDirFd, const std::string& qevDir, const std::string& root,
                                                  const QevConfig& config, RoutingWrite enabledWrite,
                                                  const Clock& clock,
                                                  std::vector<ConfigWriteIncomplete::Repo>& staysOff) {
    const std::string name(disabledStampName);
    const std::string stampPath = qevDir + "/" + name;
    struct stat st {};
    // A final link counts as a stamp that is there.
    if (::fstatat(qevDirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Review off keeps any existing stamp untouched, and preserveExisting never removes one;
        // neither case reports anything.
        if (!config.enabled || enabledWrite == RoutingWrite::preserveExisting) return {};
        const std::string hint = L10n::shared().t("qev.review.deleteThatFileByHand");
        switch (disabledStampOwnerIn(qevDirFd, name)) {
            case DisabledStampOwner::desktop:
                // A failed removal leaves the repository off and is reported with the system
                // message, not returned as an error.
                if (::unlinkat(qevDirFd, name.c_str(), 0) != 0) {
                    const std::string why = std::strerror(errno);
                    staysOff.push_back({root, "Vantorel could not remove its own .qev/DISABLED " + std::string("(") +
                                                  stampPath + ": " + why + "); " + hint});
                }
                break;
            case DisabledStampOwner::olderBuild:
                staysOff.push_back({root, "a .qev/DISABLED file from an older Vantorel build " + std::string("(") +
                                              stampPath +
                                              "). It carries no owner line, so Vantorel can't prove it wrote it " +
                                              "and treats it as placed by hand; " + hint});
                break;
            case DisabledStampOwner::byHand:
                staysOff.push_back({root, "a .qev/DISABLED file placed by hand (" + stampPath + "). " +
                                              "Vantorel only removes a stamp it wrote; " + hint});
                break;
        }
        return {};
    }
    // Only review off with no stamp present writes one. Its failure is the one error this function
    // returns.
    if (config.enabled) return {};
    return OnboardingFileIO::replaceAtomically(disabledStampText(clock.now()), name, qevDirFd, UmaskModes::newFile());
}

}  // namespace qevkit::QevService
