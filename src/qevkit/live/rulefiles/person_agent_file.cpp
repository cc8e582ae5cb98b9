/*
 * Implements the guarded rewrite of a file shared with the user and agents, the localized texts
 * for its refusals, and two helpers for files owned outright. rewrite opens the parent folder
 * through OnboardingFileIO relative to `below` and reads the leaf through that folder's descriptor
 * with a size cap. It checks the text is UTF-8, hands it to the transform, and replaces the file
 * atomically in the same folder with its old mode bits. A Refusal carries a kind and, for the
 * folder and unreadable kinds, an error number that message() turns into L10n text. Failures from
 * OnboardingFileIO itself are passed on unchanged inside the Error variant.
 */
#include "qevkit/live/rulefiles/person_agent_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace PersonAgentFile {

namespace {

// strerror's text for an error number fills the `reason` placeholder.
std::string systemText(int error) { return std::strerror(error); }

}  // namespace

std::string Refusal::message() const {
    const L10n& l = L10n::shared();
    switch (kind) {
        case Kind::folder:
            // ENOTDIR from opening the folder is reported with the link message instead of the
            // generic one.
            if (error == ENOTDIR) return l.t("vl.surfaces.leftUnchanged.folderIsLink");
            return l.t("vl.surfaces.leftUnchanged.folderUnopened", {{"reason", systemText(error)}});
        case Kind::unreadable: return l.t("vl.surfaces.leftUnchanged.unreadable", {{"reason", systemText(error)}});
        case Kind::notARegularFile: return l.t("vl.surfaces.leftUnchanged.notRegularFile");
        case Kind::tooLarge: return l.t("vl.surfaces.leftUnchanged.tooLarge", {{"cap", std::to_string(kReadCap)}});
        case Kind::notUTF8: return l.t("vl.surfaces.leftUnchanged.notUtf8");
        case Kind::wouldBeTooLarge:
            return l.t("vl.surfaces.leftUnchanged.wouldBeTooLarge", {{"cap", std::to_string(kReadCap)}});
    }
    // Reached only for a Kind value outside the enum.
    return {};
}

std::string linkRefusal(const std::string& link, UserFolderLink::Refusal why) {
    using R = UserFolderLink::Refusal;
    // Any value other than the two named refusals gets the link-to-no-folder text.
    const char* key = why == R::linkOfAnotherUser     ? "vl.surfaces.leftUnchanged.linkOfAnotherUser"
                      : why == R::folderOfAnotherUser ? "vl.surfaces.leftUnchanged.linkToAnotherUsersFolder"
                                                      : "vl.surfaces.leftUnchanged.linkToNoFolder";
    return L10n::shared().t(key, {{"link", link}});
}

std::string describe(const Error& error) {
    if (const auto* r = std::get_if<Refusal>(&error)) return r->message();
    // Otherwise the variant must hold a Failure, so std::get cannot throw here.
    return PrivateWriteReason::of(std::get<OnboardingFileIO::Failure>(error));
}

std::expected<void, Error> rewrite(const std::string& path, const std::string& below, const Transform& transform) {
    const std::string folderPath = LexicalPath::parentFolder(path);
    const std::string leaf = LexicalPath::lastComponent(path);
    // `false` opens without creating folders, unlike writeAtomically, which passes `true`.
    auto folder = OnboardingFileIO::openFolder(folderPath, below, false);
    if (!folder) {
        // Failures that are not about the folder are returned as the Failure alternative,
        // unwrapped.
        if (folder.error().kind != OnboardingFileIO::Failure::Kind::folder) return std::unexpected(folder.error());
        if (folder.error().error == ENOENT) {
            // Only a caller that wants to write learns the folder is missing;
            // a rewrite never creates one.
            if (!transform("")) return {};
            // The transform asked for text for a folder that does not exist, so ENOENT is refused
            // and nothing is written.
            return std::unexpected(Refusal{Refusal::Kind::folder, ENOENT});
        }
        return std::unexpected(Refusal{Refusal::Kind::folder, folder.error().error});
    }
    // The descriptor belongs to `folder`, which stays alive for the whole function.
    const int fd = folder->get();

    std::string current;
    // Used when the file is absent, or when the later fstatat fails.
    mode_t mode = kNewFileMode;
    auto outcome = QevSafeRead::regularFileOutcomeInFolder(fd, leaf, kReadCap);
    switch (outcome.kind) {
        case QevSafeRead::Outcome::Kind::unreadable:
            return std::unexpected(Refusal{Refusal::Kind::unreadable, outcome.error});
        case QevSafeRead::Outcome::Kind::notARegularFile:
            return std::unexpected(Refusal{Refusal::Kind::notARegularFile});
        case QevSafeRead::Outcome::Kind::tooLarge: return std::unexpected(Refusal{Refusal::Kind::tooLarge});
        // An absent file leaves `current` empty, so the transform sees "" and a new file gets
        // kNewFileMode.
        case QevSafeRead::Outcome::Kind::absent: break;
        case QevSafeRead::Outcome::Kind::data: {
            if (!isValidUtf8(outcome.bytes)) return std::unexpected(Refusal{Refusal::Kind::notUTF8});
            current = std::move(outcome.bytes);
            struct stat st {};
            // Reads the mode without following a link and keeps permission, setuid, setgid and
            // sticky bits while dropping the file-type bits.
            if (::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) mode = st.st_mode & 07777;
            break;
        }
    }

    auto next = transform(current);
    // No text from the transform means success with nothing written.
    if (!next) return {};
    // The cap is inclusive: text of exactly kReadCap bytes is written, and one more byte is
    // refused.
    if (next->size() > kReadCap) return std::unexpected(Refusal{Refusal::Kind::wouldBeTooLarge});
    if (auto written = OnboardingFileIO::replaceAtomically(*next, leaf, fd, mode); !written)
        return std::unexpected(written.error());
    return {};
}

}  // namespace PersonAgentFile

namespace AtomicFileWriter {

std::expected<void, OnboardingFileIO::Failure> writeAtomically(const std::string& content, const std::string& path,
                                                               const std::string& below) {
    // `true` creates missing folders; the mode passed below is always kFileMode, whatever the file
    // had before.
    auto folder = OnboardingFileIO::openFolder(LexicalPath::parentFolder(path), below, true);
    if (!folder) return std::unexpected(folder.error());
    return OnboardingFileIO::replaceAtomically(content, LexicalPath::lastComponent(path), folder->get(), kFileMode);
}

void removeIfRecentlyWritten(const std::string& path, const std::string& below, std::chrono::duration<double> within) {
    auto folder = OnboardingFileIO::openFolder(LexicalPath::parentFolder(path), below, false);
    // Like every other failure here, a folder that cannot be opened ends silently.
    if (!folder) return;
    const std::string leaf = LexicalPath::lastComponent(path);
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW inspects a link itself; a link is not a regular file, so it is never
    // removed.
    if (::fstatat(folder->get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and nanoseconds are subtracted separately, and a negative nanosecond part is offset
    // by the seconds. For example, now 10.2 s and mtime 9.9 s give 1 − 0.7 = 0.3. A future mtime
    // gives a negative age, which counts as recent.
    const double age = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
                       static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
    // The unlinkat result is ignored; flag 0 removes a non-directory entry.
    if (age < within.count()) ::unlinkat(folder->get(), leaf.c_str(), 0);
}

}  // namespace AtomicFileWriter

}  // namespace qevkit
