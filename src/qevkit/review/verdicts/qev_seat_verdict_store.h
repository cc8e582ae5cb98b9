#pragma once
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"

namespace qevkit {

struct QevSeatVerdictWriteResult {
    enum class Kind {
        amended,    // stored; other records of the same finding exist, `current` is the ledger's winner
        recorded,   // stored; the only readable record of its finding
        duplicate,  // the very same bytes were already stored; nothing written
    };
    Kind kind = Kind::recorded;
    std::optional<QevSeatVerdict> current;  // for `amended`

    static QevSeatVerdictWriteResult amended(QevSeatVerdict current) { return {Kind::amended, std::move(current)}; }
    static QevSeatVerdictWriteResult recorded() { return {Kind::recorded, std::nullopt}; }
    static QevSeatVerdictWriteResult duplicate() { return {Kind::duplicate, std::nullopt}; }
    bool operator==(const QevSeatVerdictWriteResult&) const = default;
};

struct QevSeatVerdictStoreError {
    enum class Kind { invalidVerdict, directoryUnavailable, corruptVerdict, writeFailed };
    Kind kind;
    std::string path;  // the folder or file concerned; empty for invalidVerdict
    std::string reason;

    // The localised sentence the user reads.
    std::string errorDescription() const;
    bool operator==(const QevSeatVerdictStoreError&) const = default;
};

struct QevSeatVerdictLoad {
    struct Unreadable {
        std::string path;  // where the file was found, before any move
        std::string reason;
        bool quarantined = false;  // this load moved it into the corrupt folder
        bool operator==(const Unreadable&) const = default;
    };
    std::vector<QevSeatVerdict> verdicts;  // in the ledger's deterministic order
    std::vector<Unreadable> unreadable;    // in listing order
    bool isComplete() const { return unreadable.empty(); }
    bool operator==(const QevSeatVerdictLoad&) const = default;
};

// The operator's seat verdicts as an append-only trail: one small JSON file
// per distinct record in one folder, created whole and never overwritten,
// rewritten or deleted. Other readers of the folder (the radar index) rely on
// its layout:
//   verdict-<slug>-<I>-<R>.json   one record, exactly its encoded bytes;
//                                 slug of "reviewID|seat|findingKey", I and R
//                                 the first 16 hex digits of the SHA-256 of
//                                 the canonical identity and of the bytes
//   .verdict-<UUID>.tmp           only while a record is being written
//   corrupt/                      unreadable records set aside by a load
// Thread-safe: folder work runs under the instance's lock. Separate stores
// and processes stay safe through the layout (new names only, no-replace
// moves, byte comparison of a name taken meanwhile).
class QevSeatVerdictStore {
public:
    using Error = QevSeatVerdictStoreError;
    template <class T>
    using Result = std::expected<T, Error>;

    static constexpr double corruptGraceSeconds = 120;
    static constexpr std::string_view corruptDirectoryName = "corrupt";
    static constexpr std::string_view defaultFolderName = "qev-seat-verdicts-v1";
    // Record files are small; anything larger is not one of ours.
    static constexpr std::size_t maxRecordBytes = 1 << 20;

    // <support folder>/qev-seat-verdicts-v1
    static std::string defaultDirectory(const AppPaths& paths);

    // Standardises the path and creates the folder with its parents (links a
    // user made on the way are refused).
    static Result<std::unique_ptr<QevSeatVerdictStore>> open(const std::string& directory);

    const std::string& directory() const { return directory_; }

    // Where the record is (or would be) stored; touches nothing.
    std::expected<std::string, QevSeatVerdictCodecError> fileURL(const QevSeatVerdict& verdict) const;

    Result<QevSeatVerdictWriteResult> record(const QevSeatVerdict& verdict);

    // Strict: the first unreadable record fails the whole call.
    Result<std::vector<QevSeatVerdict>> allVerdicts();
    Result<std::vector<QevSeatVerdict>> currentVerdicts();

    // Lenient: unreadable records are reported, and those unchanged for more
    // than the grace period are moved into `corrupt/` (never deleted).
    Result<QevSeatVerdictLoad> load(TimePoint now);

    // The slug of a text: allowed characters kept, each run of others one
    // "_", at most 40 characters, "x" when empty.
    static std::string slug(std::string_view text);

private:
    explicit QevSeatVerdictStore(std::string directory) : directory_(std::move(directory)) {}

    std::string directory_;
    std::mutex lock_;
};

}  // namespace qevkit
