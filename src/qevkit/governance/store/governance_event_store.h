#pragma once
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "qevkit/governance/events/governance_event.h"

namespace qevkit {

struct GovernanceEventAppendResult {
    enum class Kind { stored, alreadyStored };
    Kind kind = Kind::stored;
    GovernanceEventID eventID;
    bool operator==(const GovernanceEventAppendResult&) const = default;
};

struct GovernanceEventStoreError {
    enum class Kind { invalidEvent, duplicateIDConflict, corruptEvent, directoryUnavailable, writeFailed };
    Kind kind = Kind::writeFailed;
    std::optional<GovernanceEventError> eventError;  // invalidEvent
    std::string eventID;                             // duplicateIDConflict
    std::string path;                                // the event file's, or the folder's for directoryUnavailable
    std::string reason;                              // what the system or the decoder said
    std::string message() const;
    bool operator==(const GovernanceEventStoreError&) const = default;
};

// The governance log: one file "event-<id>.json" per event, holding its
// canonical bytes, in one folder that only grows. An event is written to a
// temporary file beside its name and moved there by a move that never
// replaces, so a file either is not there or is whole; another writer that
// got there first is read back and compared instead. Appends on one store
// are serialised by its lock; stores on one folder in other objects or
// processes meet at the move. Nothing is listed or cached: an append looks
// only at its own file.
class GovernanceEventStore {
public:
    // "$XDG_DATA_HOME/Vantorel/governance-events-v2".
    static std::string defaultDirectory(const std::string& supportFolder);

    // Creates the folder with any missing parents (an existing one is fine).
    static std::expected<std::unique_ptr<GovernanceEventStore>, GovernanceEventStoreError> open(
        const std::string& directory);

    std::expected<GovernanceEventAppendResult, GovernanceEventStoreError> append(const GovernanceEvent& event);

    const std::string& directory() const { return directory_; }
    static std::string fileNameOf(const GovernanceEventID& id);

    // No stored event is anywhere near this large.
    static constexpr std::size_t kMaxEventBytes = 1 << 20;

private:
    explicit GovernanceEventStore(std::string directory) : directory_(std::move(directory)) {}
    std::expected<GovernanceEventAppendResult, GovernanceEventStoreError> compareWithStored(
        int folderFd, const GovernanceEvent& event, const std::string& canonical);

    std::string directory_;
    std::mutex lock_;
};

}  // namespace qevkit
