/*
 * Stores seat verdicts as one JSON file per distinct encoded record in a single folder, and reads
 * them back. `record` validates and encodes a verdict, then names the file from a slug, a digest
 * of the verdict's identity and a digest of its bytes. It writes the file under a temporary name
 * and then scans the records sharing the identity stem to say whether the finding now has several
 * records and which one the ledger makes current. `allVerdicts` fails on the first unreadable
 * file, while `load` reports unreadable files and moves old ones into corrupt/. Every folder
 * operation reopens the folder and runs under the instance mutex; sorting happens after the lock
 * is released.
 */
#include "qevkit/review/verdicts/qev_seat_verdict_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/files/umask_modes.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace qevkit {

namespace {

using Error = QevSeatVerdictStoreError;

constexpr std::string_view kRecordPrefix = "verdict-";
constexpr std::string_view kRecordExtension = ".json";
// Reported when the record's name already holds different bytes; the existing file is left as it
// is.
constexpr std::string_view kCollision = "a different record already occupies this name (digest collision)";
// The slug stops growing once it reaches 40 characters, counting replacement underscores too.
constexpr std::size_t kSlugLength = 40;
// Both the identity digest and the record digest keep 16 hex digits (64 bits) of the SHA-256.
constexpr std::size_t kDigestLength = 16;
constexpr std::string_view kTemporaryPrefix = ".verdict-";
constexpr std::string_view kTemporaryExtension = ".tmp";

// ".verdict-<uuid>.tmp": the name a record is written under before its move.
bool isRecordTemporary(std::string_view entry) {
    // 36 is the length of a UUID in its 8-4-4-4-12 text form, so the whole name is 9 + 36 + 4 = 49
    // characters.
    return entry.size() == kTemporaryPrefix.size() + 36 + kTemporaryExtension.size() &&
           entry.starts_with(kTemporaryPrefix) && entry.ends_with(kTemporaryExtension) &&
           isUuidString(entry.substr(kTemporaryPrefix.size(), 36));
}

// Packs kind, path and reason into the error side, so callers can return it directly as any
// Result.
std::unexpected<Error> fail(Error::Kind kind, std::string path, std::string reason) {
    return std::unexpected(Error{kind, std::move(path), std::move(reason)});
}

std::string errnoText(int error) { return std::strerror(error); }

// For example, "verdict-a.json" is accepted, while "verdict-a.json.tmp" is rejected because its
// last dot starts ".tmp". The hidden-name check also rules out temporary files.
bool isVerdictRecordName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    if (!name.starts_with(kRecordPrefix)) return false;
    // The extension is what follows the last dot: exactly "json".
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && name.substr(dot) == kRecordExtension;
}

// The record files of the folder, by name; sub-folders are not entered and
// hidden entries (temporary files) are skipped.
std::expected<std::vector<std::string>, int> recordNames(int folderFd) {
    // The descriptor is duplicated because fdopendir takes ownership of it and closedir closes it,
    // and the caller's folder descriptor must stay open. The duplicate shares the file offset,
    // which is why the listing is rewound first.
    const int listingFd = ::dup(folderFd);
    if (listingFd < 0) return std::unexpected(errno);
    DIR* dir = ::fdopendir(listingFd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(listingFd);
        return std::unexpected(error);
    }
    ::rewinddir(dir);
    std::vector<std::string> names;
    // errno is cleared before each readdir, so a null return can be told apart: it means end of
    // listing when errno is still 0, and failure otherwise.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (isVerdictRecordName(entry->d_name)) names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return std::unexpected(error);
    // Sorted so the listing order is the same on every filesystem; load's unreadable list follows
    // this order.
    std::sort(names.begin(), names.end());
    return names;
}

// Turns a failed read into the reason text stored in errors; the data case never reaches callers
// as a failure.
std::string outcomeReason(const QevSafeRead::Outcome& outcome) {
    using Kind = QevSafeRead::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::data: return {};
        case Kind::absent: return errnoText(ENOENT);
        case Kind::notARegularFile: return "not a regular file (links are never followed)";
        case Kind::tooLarge: return "larger than " + std::to_string(QevSeatVerdictStore::maxRecordBytes) + " bytes";
        case Kind::unreadable: return errnoText(outcome.error);
    }
    // Only reached for a kind value outside the enumeration.
    return {};
}

// Refuses non-regular files and anything over maxRecordBytes; on failure the error side carries
// the readable reason from outcomeReason.
std::expected<std::string, std::string> readBytes(int folderFd, const std::string& name) {
    auto outcome = QevSafeRead::regularFileOutcomeInFolder(folderFd, name, QevSeatVerdictStore::maxRecordBytes);
    if (!outcome.isData()) return std::unexpected(outcomeReason(outcome));
    return std::move(outcome.bytes);
}

// Read and codec failures both come back as plain reason text, so callers treat them alike as an
// unreadable record.
std::expected<QevSeatVerdict, std::string> readRecord(int folderFd, const std::string& name) {
    auto bytes = readBytes(folderFd, name);
    if (!bytes) return std::unexpected(bytes.error());
    auto verdict = QevSeatVerdictCodec::decode(*bytes);
    if (!verdict) return std::unexpected(verdict.error().description);
    return std::move(*verdict);
}

// Does not follow links, so a link under the record's name counts as existing even when its target
// is gone.
bool entryExists(int folderFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry's own modification time (a link is not followed); nothing when the entry cannot be
// examined.
std::optional<TimePoint> modificationDate(int folderFd, const std::string& name) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return timePointOf(st.st_mtim);
}

// Moves an entry (a link itself, never its target) into corrupt/ under its
// own name; never replaces what is there.
bool quarantine(int folderFd, const std::string& name) {
    // Duplicated because the walk takes ownership of the descriptor it is given and would
    // otherwise close the caller's folder descriptor.
    const int walkFd = ::dup(folderFd);
    if (walkFd < 0) return false;
    auto corrupt = OnboardingFileIO::walkRefusingUserLinks(
        UniqueFd(walkFd), {std::string(QevSeatVerdictStore::corruptDirectoryName)}, true);
    if (!corrupt) return false;
    // RENAME_NOREPLACE fails when corrupt/ already holds that name, so an earlier quarantined file
    // is never replaced.
    if (::renameat2(folderFd, name.c_str(), corrupt->get(), name.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean the filesystem or kernel lacks the no-replace flag. The fallback,
    // linkat, also refuses an existing target. Any other error ends the attempt.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // Once the second name exists, the original name is removed; the result of that removal is not
    // checked.
    if (::linkat(folderFd, name.c_str(), corrupt->get(), name.c_str(), 0) != 0) return false;
    ::unlinkat(folderFd, name.c_str(), 0);
    return true;
}

// ASCII letters, digits, '-' and '_' only; everything else becomes a replacement underscore in the
// slug.
bool isSlugCharacter(UChar32 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Fields made only of whitespace count as empty. The first failing field is named in the order
// reviewID, seat, findingKey, and an empty result means valid.
std::string validationFailure(const QevSeatVerdict& verdict) {
    if (UnicodeText::trimmed(verdict.reviewID).empty()) return "reviewID is empty";
    if (UnicodeText::trimmed(verdict.seat).empty()) return "seat is empty";
    if (UnicodeText::trimmed(verdict.findingKey).empty()) return "findingKey is empty";
    return {};
}

// "verdict-<slug>-<I>-": shared by every record of one identity.
std::string fileStem(const QevSeatVerdict& verdict) {
    // The slug is lossy and may be cut short, so the identity digest is what separates identities
    // whose slugs coincide. For example, reviewID "r1", seat "A" and key "k" give slug "r1_A_k",
    // because '|' is not a slug character.
    const std::string identityDigest = sha256Hex(QevSeatVerdictIdentity(verdict).canonical()).substr(0, kDigestLength);
    return std::string(kRecordPrefix) +
           QevSeatVerdictStore::slug(verdict.reviewID + "|" + verdict.seat + "|" + verdict.findingKey) + "-" +
           identityDigest + "-";
}

// Identical bytes always give the same name, which is how `record` recognises a duplicate.
std::string recordName(const QevSeatVerdict& verdict, std::string_view bytes) {
    return fileStem(verdict) + sha256Hex(bytes).substr(0, kDigestLength) + std::string(kRecordExtension);
}

}  // namespace

// Picks the localised sentence for the kind; the fallback after the switch returns the raw reason
// for a kind value outside the enumeration.
std::string QevSeatVerdictStoreError::errorDescription() const {
    const L10n& l10n = L10n::shared();
    switch (kind) {
        case Kind::invalidVerdict: return l10n.t("qev.seatVerdictStore.invalidVerdict", {{"reason", reason}});
        case Kind::directoryUnavailable:
            return l10n.t("qev.seatVerdictStore.directoryUnavailable", {{"path", path}, {"reason", reason}});
        case Kind::corruptVerdict:
            return l10n.t("qev.seatVerdictStore.corruptVerdict", {{"path", path}, {"reason", reason}});
        case Kind::writeFailed: return l10n.t("qev.seatVerdictStore.writeFailed", {{"path", path}, {"reason", reason}});
    }
    return reason;
}

std::string QevSeatVerdictStore::defaultDirectory(const AppPaths& paths) {
    return paths.supportFolder + "/" + std::string(defaultFolderName);
}

// Worked example: "ab  c!" gives "ab_c_". The letters are kept, the two spaces collapse into one
// "_", 'c' is kept, and '!' adds the final "_".
std::string QevSeatVerdictStore::slug(std::string_view text) {
    std::string out;
    bool lastWasReplacement = false;
    auto add = [&](bool allowed, char c) {
        if (allowed) {
            out.push_back(c);
            lastWasReplacement = false;
        } else if (!lastWasReplacement) {
            out.push_back('_');
            lastWasReplacement = true;
        }
        // Returning false stops the caller's loop once the slug has reached its length limit.
        return out.size() < kSlugLength;
    };
    if (UnicodeText::isAscii(text)) {
        // Every ASCII character is one user-perceived character, except a
        // carriage return followed by a line feed.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            bool allowed = isSlugCharacter(static_cast<unsigned char>(c));
            // A CR LF pair counts as one character: the '\r' decides the output, and the '\n' is
            // skipped, matching grapheme counting on the non-ASCII path.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!add(allowed, c)) break;
        }
    } else {
        // Non-ASCII text is walked by ICU grapheme clusters. A cluster is kept only when it is a
        // single code point that is a slug character, so a letter with a combining accent becomes
        // "_".
        const icu::UnicodeString unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> characters(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // Without a break iterator, nothing has been added yet, so this yields "x".
        if (U_FAILURE(status) || !characters) return out.empty() ? "x" : out;
        characters->setText(unicode);
        for (std::int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
             start = end, end = characters->next()) {
            const UChar32 first = unicode.char32At(start);
            // A cluster whose UTF-16 length equals that of its first code point is exactly that
            // one code point. The narrowing cast only matters when the character is allowed, and
            // allowed characters are ASCII.
            const bool single = end - start == U16_LENGTH(first);
            if (!add(single && isSlugCharacter(first), static_cast<char>(first))) break;
        }
    }
    // "x" keeps the slug part of a file name from ever being empty.
    return out.empty() ? "x" : out;
}

QevSeatVerdictStore::Result<std::unique_ptr<QevSeatVerdictStore>> QevSeatVerdictStore::open(
    const std::string& directory) {
    // Made absolute lexically first, so the stored directory and every reported path use the same
    // form.
    std::string standardised = LexicalPath::absolute(directory);
    auto folder = OnboardingFileIO::openFolderRefusingUserLinks(standardised, true);
    if (!folder) return fail(Error::Kind::directoryUnavailable, standardised, PrivateWriteReason::of(folder.error()));
    // Records killed between their temporary file and its move left it behind.
    OnboardingFileIO::sweepStaleTemporaries(folder->get(), isRecordTemporary);
    // Built with new because the constructor is private.
    return std::unique_ptr<QevSeatVerdictStore>(new QevSeatVerdictStore(std::move(standardised)));
}

// Uses the same naming as `record` but never touches the disk; an encoding error is passed through
// unchanged.
std::expected<std::string, QevSeatVerdictCodecError> QevSeatVerdictStore::fileURL(const QevSeatVerdict& verdict) const {
    auto bytes = QevSeatVerdictCodec::encode(verdict);
    if (!bytes) return std::unexpected(bytes.error());
    return directory_ + "/" + recordName(verdict, *bytes);
}

QevSeatVerdictStore::Result<QevSeatVerdictWriteResult> QevSeatVerdictStore::record(const QevSeatVerdict& verdict) {
    // Validation runs before encoding, and its error carries no path.
    if (auto reason = validationFailure(verdict); !reason.empty())
        return fail(Error::Kind::invalidVerdict, {}, std::move(reason));
    auto bytes = QevSeatVerdictCodec::encode(verdict);
    if (!bytes) return fail(Error::Kind::writeFailed, directory_, bytes.error().description);

    // The lock spans the existence check, the write and the sibling scan, so two calls on one
    // instance never interleave. Other processes are handled by the name checks below instead.
    std::lock_guard guard(lock_);
    const std::string stem = fileStem(verdict);
    // The same name as recordName gives, built here so the stem can also filter siblings.
    const std::string name = stem + sha256Hex(*bytes).substr(0, kDigestLength) + std::string(kRecordExtension);
    const std::string target = directory_ + "/" + name;

    auto folder = OnboardingFileIO::openFolderRefusingUserLinks(directory_, false);
    if (!folder) return fail(Error::Kind::writeFailed, target, PrivateWriteReason::of(folder.error()));
    const int folderFd = folder->get();

    // A name that is taken holds this very record, or something that is
    // never overwritten.
    auto settleTaken = [&]() -> Result<QevSeatVerdictWriteResult> {
        auto existing = readBytes(folderFd, name);
        if (!existing) return fail(Error::Kind::corruptVerdict, target, existing.error());
        if (*existing == *bytes) return QevSeatVerdictWriteResult::duplicate();
        return fail(Error::Kind::writeFailed, target, std::string(kCollision));
    };
    if (entryExists(folderFd, name)) return settleTaken();

    // A fresh UUID per write keeps concurrent writers from sharing a temporary name.
    auto uuid = randomUuidString();
    if (!uuid) return fail(Error::Kind::writeFailed, target, errnoText(uuid.error()));
    const std::string temporary = std::string(kTemporaryPrefix) + *uuid + std::string(kTemporaryExtension);
    // A record gets the mode the umask gives any new file of the user's.
    if (auto written = OnboardingFileIO::createExclusively(*bytes, name, temporary, folderFd, UmaskModes::newFile());
        !written) {
        // Another writer may have stored the same name meanwhile.
        if (entryExists(folderFd, name)) return settleTaken();
        return fail(Error::Kind::writeFailed, target, errnoText(written.error().error));
    }

    // Siblings are records sharing the identity stem, including the one just written. A failed
    // listing or an unreadable sibling is skipped, so the result then rests on the readable
    // records only.
    std::vector<QevSeatVerdict> siblings;
    if (auto names = recordNames(folderFd)) {
        for (const auto& sibling : *names) {
            if (!sibling.starts_with(stem)) continue;
            if (auto read = readRecord(folderFd, sibling)) siblings.push_back(std::move(*read));
        }
    }
    // Example: a finding's first verdict finds only itself, so the result is recorded rather than
    // amended.
    if (siblings.size() < 2) return QevSeatVerdictWriteResult::recorded();
    // All siblings share one stem, so the ledger normally yields one current verdict, and the
    // first in its order is reported.
    auto current = QevSeatVerdictLedger::current(siblings);
    if (current.empty()) return QevSeatVerdictWriteResult::recorded();
    return QevSeatVerdictWriteResult::amended(std::move(current.front()));
}

// Reading happens under the lock and sorting after it. Any unreadable record fails the whole call
// with corruptVerdict naming that file.
QevSeatVerdictStore::Result<std::vector<QevSeatVerdict>> QevSeatVerdictStore::allVerdicts() {
    std::vector<QevSeatVerdict> verdicts;
    {
        std::lock_guard guard(lock_);
        auto folder = OnboardingFileIO::openFolderRefusingUserLinks(directory_, false);
        if (!folder) return fail(Error::Kind::directoryUnavailable, directory_, PrivateWriteReason::of(folder.error()));
        auto names = recordNames(folder->get());
        if (!names) return fail(Error::Kind::directoryUnavailable, directory_, errnoText(names.error()));
        for (const auto& name : *names) {
            auto read = readRecord(folder->get(), name);
            if (!read) return fail(Error::Kind::corruptVerdict, directory_ + "/" + name, read.error());
            verdicts.push_back(std::move(*read));
        }
    }
    QevSeatVerdictLedger::sortDeterministically(verdicts);
    return verdicts;
}

// Reduces the strict list to each identity's current verdict, so any unreadable record fails this
// call too.
QevSeatVerdictStore::Result<std::vector<QevSeatVerdict>> QevSeatVerdictStore::currentVerdicts() {
    auto all = allVerdicts();
    if (!all) return std::unexpected(all.error());
    return QevSeatVerdictLedger::current(*all);
}

QevSeatVerdictStore::Result<QevSeatVerdictLoad> QevSeatVerdictStore::load(TimePoint now) {
    QevSeatVerdictLoad result;
    {
        std::lock_guard guard(lock_);
        auto folder = OnboardingFileIO::openFolderRefusingUserLinks(directory_, false);
        if (!folder) return fail(Error::Kind::directoryUnavailable, directory_, PrivateWriteReason::of(folder.error()));
        const int folderFd = folder->get();
        auto names = recordNames(folderFd);
        if (!names) return fail(Error::Kind::directoryUnavailable, directory_, errnoText(names.error()));
        for (const auto& name : *names) {
            auto read = readRecord(folderFd, name);
            if (read) {
                result.verdicts.push_back(std::move(*read));
                continue;
            }
            // A file changed within the grace period may be one another
            // writer is still producing: it stays where it is.
            const TimePoint modified = modificationDate(folderFd, name).value_or(now);
            const double age = std::chrono::duration<double>(now - modified).count();
            // The move is only tried past the grace period. For example, a file modified 90
            // seconds ago stays, while one modified 200 seconds ago is moved; a failed move leaves
            // quarantined false.
            const bool quarantined = age > corruptGraceSeconds && quarantine(folderFd, name);
            // The reported path is where the file was listed, even when it has just been moved.
            result.unreadable.push_back({directory_ + "/" + name, read.error(), quarantined});
        }
    }
    QevSeatVerdictLedger::sortDeterministically(result.verdicts);
    return result;
}

}  // namespace qevkit
