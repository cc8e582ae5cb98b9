/*
 * Stores each governance event in a file of its own inside one folder. It reports whether the
 * event was newly stored, was already there with the same bytes, or clashes with a different event
 * under the same ID. append validates the event, takes the store's lock and reopens the folder. It
 * then either hands an existing file to compareWithStored or writes the canonical encoding with an
 * exclusive create. Errors carry a kind, the path concerned and a reason, which message() turns
 * into one sentence.
 */
#include "qevkit/governance/store/governance_event_store.h"

#include <cerrno>
#include <cstring>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/files/umask_modes.h"

namespace qevkit {

namespace {

using GovernanceStoreOutcome = std::expected<GovernanceEventAppendResult, GovernanceEventStoreError>;

// Fills only kind, path and reason; eventError and eventID stay empty.
std::unexpected<GovernanceEventStoreError> governanceStoreFailure(GovernanceEventStoreError::Kind kind,
                                                                  std::string path, std::string reason) {
    GovernanceEventStoreError error;
    error.kind = kind;
    error.path = std::move(path);
    error.reason = std::move(reason);
    return std::unexpected(std::move(error));
}

// Turns a read outcome that is not data into the reason text of a corruptEvent. For unreadable,
// the text is the system's wording for the saved error number; for data, it is empty.
std::string governanceReadRefusal(const QevSafeRead::Outcome& outcome) {
    switch (outcome.kind) {
        case QevSafeRead::Outcome::Kind::notARegularFile: return "It is not a regular file.";
        case QevSafeRead::Outcome::Kind::tooLarge: return "It is larger than any event.";
        case QevSafeRead::Outcome::Kind::unreadable: return std::strerror(outcome.error);
        case QevSafeRead::Outcome::Kind::absent: return "It is gone.";
        case QevSafeRead::Outcome::Kind::data: break;
    }
    return {};
}

}  // namespace

std::string GovernanceEventStoreError::message() const {
    switch (kind) {
        case Kind::invalidEvent: return "Invalid governance event: " + (eventError ? eventError->message() : reason);
        case Kind::duplicateIDConflict: return "Event ID '" + eventID + "' already exists with different content.";
        case Kind::corruptEvent: return "Corrupt governance event at " + path + ": " + reason;
        case Kind::directoryUnavailable: return "Cannot open governance event directory " + path + ": " + reason;
        case Kind::writeFailed: return "Cannot atomically store governance event at " + path + ": " + reason;
    }
    return {};
}

std::string GovernanceEventStore::defaultDirectory(const std::string& supportFolder) {
    return supportFolder + "/governance-events-v2";
}

// For an ID "abc" the name is "event-abc.json". The ID is used as it is, with nothing escaped.
std::string GovernanceEventStore::fileNameOf(const GovernanceEventID& id) { return "event-" + id.rawValue() + ".json"; }

std::expected<std::unique_ptr<GovernanceEventStore>, GovernanceEventStoreError> GovernanceEventStore::open(
    const std::string& directory) {
    // The path is made absolute and standardized first, so directory_ and every error path are
    // absolute.
    const std::string standardized = LexicalPath::standardize(LexicalPath::absolute(directory));
    auto folder = OnboardingFileIO::openFolderRefusingUserLinks(standardized, /*createMissing=*/true);
    if (!folder)
        return governanceStoreFailure(GovernanceEventStoreError::Kind::directoryUnavailable, standardized,
                                      PrivateWriteReason::of(folder.error()));
    // Constructed with new because the constructor is private. The opened folder handle is not
    // kept, since each append reopens the folder.
    return std::unique_ptr<GovernanceEventStore>(new GovernanceEventStore(standardized));
}

GovernanceStoreOutcome GovernanceEventStore::compareWithStored(int folderFd, const GovernanceEvent& event,
                                                               const std::string& canonical) {
    const std::string name = fileNameOf(event.eventID());
    const std::string path = directory_ + "/" + name;
    // Any outcome but data makes the stored event corrupt. Examples are a directory at the file
    // name or a file larger than kMaxEventBytes.
    const auto stored = QevSafeRead::regularFileOutcomeInFolder(folderFd, name, kMaxEventBytes);
    if (!stored.isData())
        return governanceStoreFailure(GovernanceEventStoreError::Kind::corruptEvent, path,
                                      governanceReadRefusal(stored));
    // A file that does not decode is also corrupt, with the decoder's message as the reason.
    auto decoded = GovernanceEventCodec::decode(stored.bytes);
    if (!decoded)
        return governanceStoreFailure(GovernanceEventStoreError::Kind::corruptEvent, path, decoded.error().message());
    // Compared at the precision the file keeps: the canonical bytes, so the
    // same event appended twice is the same whatever its fraction of a second.
    if (GovernanceEventCodec::encode(*decoded) == canonical)
        return GovernanceEventAppendResult{GovernanceEventAppendResult::Kind::alreadyStored, event.eventID()};
    GovernanceEventStoreError conflict;
    conflict.kind = GovernanceEventStoreError::Kind::duplicateIDConflict;
    conflict.eventID = event.eventID().rawValue();
    conflict.path = path;
    return std::unexpected(std::move(conflict));
}

GovernanceStoreOutcome GovernanceEventStore::append(const GovernanceEvent& event) {
    // Checked before the lock and before any file is touched, so an invalid event leaves the
    // folder unchanged.
    if (auto valid = event.validate(); !valid) {
        GovernanceEventStoreError error;
        error.kind = GovernanceEventStoreError::Kind::invalidEvent;
        error.eventError = valid.error();
        return std::unexpected(std::move(error));
    }
    // Held until append returns, so two appends on this store never read or write the same file at
    // once.
    std::lock_guard hold(lock_);
    const std::string name = fileNameOf(event.eventID());
    const std::string path = directory_ + "/" + name;
    // The folder is not created here. If it was removed after open, append fails with writeFailed
    // rather than re-creating it.
    auto folder = OnboardingFileIO::openFolderRefusingUserLinks(directory_, /*createMissing=*/false);
    if (!folder)
        return governanceStoreFailure(GovernanceEventStoreError::Kind::writeFailed, path,
                                      PrivateWriteReason::of(folder.error()));
    const std::string canonical = GovernanceEventCodec::encode(event);
    const auto existing = QevSafeRead::regularFileOutcomeInFolder(folder->get(), name, kMaxEventBytes);
    // Any outcome other than absent goes to the comparison, including an unreadable file or one
    // that is too large. The comparison reports such a file as corrupt unless it decodes to the
    // same bytes.
    if (existing.kind != QevSafeRead::Outcome::Kind::absent) return compareWithStored(folder->get(), event, canonical);

    auto uuid = randomUuidString();
    if (!uuid)
        return governanceStoreFailure(GovernanceEventStoreError::Kind::writeFailed, path, std::strerror(uuid.error()));
    // The random UUID keeps apart the temporary names of concurrent writers of the same event, for
    // example ".event-abc-<uuid>.tmp".
    const std::string temporary = ".event-" + event.eventID().rawValue() + "-" + *uuid + ".tmp";
    auto written =
        OnboardingFileIO::createExclusively(canonical, name, temporary, folder->get(), UmaskModes::newFile());
    if (written) return GovernanceEventAppendResult{GovernanceEventAppendResult::Kind::stored, event.eventID()};
    // Another writer may have been faster: its file decides.
    const auto now = QevSafeRead::regularFileOutcomeInFolder(folder->get(), name, kMaxEventBytes);
    // A writeFailed with the writer's own error is returned only when the write failed and there
    // is still no file at the name.
    if (now.kind != QevSafeRead::Outcome::Kind::absent) return compareWithStored(folder->get(), event, canonical);
    return governanceStoreFailure(GovernanceEventStoreError::Kind::writeFailed, path,
                                  PrivateWriteReason::of(written.error()));
}

}  // namespace qevkit
