#pragma once
#include <compare>
#include <expected>
#include <set>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

// One finding of one review record.
struct FindingReadKey {
    std::string record;   // the review's id
    std::string finding;  // the finding's fingerprint, or its source digest

    auto operator<=>(const FindingReadKey&) const = default;
    bool operator==(const FindingReadKey&) const = default;

    // The finding key is the trimmed fingerprint, or, when that is blank or
    // absent, the SHA-256 of the finding's canonical source.
    static FindingReadKey of(std::string recordId, const QevFindingItem& item);
};

enum class FindingReadMark { read, unread, notMeasured };

// The read findings as loaded, or why they could not be measured.
class FindingReadState {
public:
    static FindingReadState measured(std::set<FindingReadKey> keys) {
        FindingReadState state;
        state.measured_ = true;
        state.keys_ = std::move(keys);
        return state;
    }
    static FindingReadState notMeasured(std::string reason) {
        FindingReadState state;
        state.reason_ = std::move(reason);
        return state;
    }

    bool isMeasured() const { return measured_; }
    // Empty when not measured.
    const std::set<FindingReadKey>& keys() const { return keys_; }
    // Empty when measured.
    const std::string& reason() const { return reason_; }
    FindingReadMark mark(const FindingReadKey& key) const;

    bool operator==(const FindingReadState&) const = default;

private:
    FindingReadState() = default;
    bool measured_ = false;
    std::set<FindingReadKey> keys_;
    std::string reason_;
};

// The per-finding read state in one JSON file ("qev.read/1"): read afresh on
// every call, written privately and atomically. A file that cannot be read
// as the store is never overwritten.
class FindingReadStore {
public:
    static constexpr std::string_view schema = "qev.read/1";
    static constexpr std::size_t kByteCap = 4 * 1024 * 1024;

    struct Failure {
        enum class Kind { unreadable, writeFailed };
        Kind kind;
        std::string reason;
        bool operator==(const Failure&) const = default;
    };

    explicit FindingReadStore(std::string path) : path_(std::move(path)) {}

    // "<data folder>/QEV Pipeline/finding-read.json": the review pipeline's
    // own folder beside the application's support folder.
    static FindingReadStore defaultStore(const AppPaths& paths);

    const std::string& path() const { return path_; }

    FindingReadState load() const;
    // The state after the mark. On an unreadable store nothing is written:
    // a file that is empty or does not parse as this version is moved aside
    // under a fresh name (so the next mark starts a new file and nothing is
    // lost), while a folder, a link, a special file, a file over the cap or
    // of another schema version is left where it is.
    std::expected<FindingReadState, Failure> markRead(const FindingReadKey& key) const;

private:
    std::string path_;
};

}  // namespace qevkit
