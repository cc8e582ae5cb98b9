#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/plain/plain_explanation.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

struct QevReaderLexicon;

// The plain-language sidecar the review tooling may leave beside a finding
// record, <root>/.qev/plain/<record>.plain.json, and what a reader is shown
// for each finding: its explanation, or the not-measured line with the
// reason. Never written here; read without following links. A sentence is
// shown only when it belongs to the finding as it reads now and passes the
// floor: nothing is ever made up.
namespace QevPlainExplanation {

inline constexpr std::string_view schema = "ivu.plain/1";
inline constexpr std::size_t maxSidecarBytes = 2 * 1024 * 1024;

struct Entry {
    std::string findingID;
    std::string severity;
    std::string sourceSHA256;
    Explanation explanation;
    bool operator==(const Entry&) const = default;
};

// Why no explanation is shown.
struct Reason {
    enum class Kind {
        refusedSymlink,  // a link was met at `path`
        unreadable,      // `path` is not what it should be, or unreadable or malformed
        noSidecar,
        sidecarFailed,  // the sidecar's status is failed
        stale,          // written for an older version of the finding
        notExplained,   // no entry for the finding
        refusedByGate,  // the entry did not pass the floor
    };
    Kind kind = Kind::noSidecar;
    std::string path;  // for refusedSymlink and unreadable

    static Reason refusedSymlink(std::string p) { return {Kind::refusedSymlink, std::move(p)}; }
    static Reason unreadable(std::string p) { return {Kind::unreadable, std::move(p)}; }
    static Reason of(Kind k) { return {k, {}}; }
    bool operator==(const Reason&) const = default;
};

struct Loaded {
    enum class Status { complete, partial, failed };
    struct Refused {
        Reason reason;
        bool operator==(const Refused&) const = default;
    };
    struct Read {
        bool operator==(const Read&) const = default;
    };
    struct Missing {
        bool operator==(const Missing&) const = default;
    };
    using State = std::variant<Refused, Read, Missing>;

    State state = Missing{};
    std::optional<Status> status;
    std::optional<std::string> reviewState;
    std::optional<std::int64_t> queued;
    std::optional<std::int64_t> dropped;
    std::optional<std::int64_t> failed;
    std::vector<Entry> entries;  // in file order
    std::optional<std::string> language;

    bool operator==(const Loaded&) const = default;
};

// The sidecar's "status".
inline constexpr EnumName<Loaded::Status> kLoadedStatusNames[] = {
    {Loaded::Status::complete, "complete"},
    {Loaded::Status::partial, "partial"},
    {Loaded::Status::failed, "failed"},
};
constexpr std::span<const EnumName<Loaded::Status>> enumNames(Loaded::Status) { return kLoadedStatusNames; }
static_assert(isNameTable(kLoadedStatusNames));

struct Rendering {
    std::variant<Explanation, Reason> value;  // explained, or not measured

    static Rendering explained(Explanation e) { return {std::move(e)}; }
    static Rendering notMeasured(Reason r) { return {std::move(r)}; }
    bool isExplained() const { return std::holds_alternative<Explanation>(value); }
    // The what, a space, the why, " Next: " and the next; or the not-measured line.
    std::string words() const;
    // Only for not measured.
    std::optional<Reason> reason() const;
    bool operator==(const Rendering&) const = default;
};

// "Plain explanation not measured — technical details below", localised.
std::string notMeasuredLine();

std::string sidecarPath(const std::string& root, const std::string& recordPath);

// The sidecar of one record; every problem is a state, never an error.
Loaded load(const std::string& root, const std::string& recordPath, const ProjectDiscovery& discovery);
// The same for a record kept under its project's .qev/findings/, the root
// taken from the record's own path; nothing loaded for a record elsewhere.
Loaded loadForRecord(const std::string& recordPath, const ProjectDiscovery& discovery);

// `lexicon` may be null: explanations are then held to the English floor.
Rendering rendering(const QevFindingItem& item, const Loaded& sidecar, const QevReaderLexicon* lexicon);

}  // namespace QevPlainExplanation

}  // namespace qevkit
