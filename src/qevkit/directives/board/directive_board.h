#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/directives/record/autonomous_directive.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The directives this computer has issued, read back with the state the
// agents' tooling keeps for each: one sorted list of rows, each with how far
// it has come and whether it needs the user now. Reads only; keeps nothing.
namespace DirectiveBoard {

enum class Kind { missing, directory, file, other };  // by lstat, links not followed

// Nothing here measures verification, so reading never yields `verified`.
enum class Stage { issued = 0, delivered, acknowledged, fixed, verified };
inline constexpr Stage kStages[] = {Stage::issued, Stage::delivered, Stage::acknowledged, Stage::fixed,
                                    Stage::verified};

// Why a row needs the user now.
struct Loud {
    enum class Kind { deliveredToNobody, notReviewing, stoppedWithOpenHigh };
    Kind kind = Kind::notReviewing;
    TimePoint since{};  // the issue time, for deliveredToNobody only
    bool operator==(const Loud&) const = default;
};

inline constexpr std::chrono::seconds nobodyAfter{7200};

struct Row {
    std::string id;
    std::string kind;
    std::string severity;
    std::string title;  // one line, at most 200 characters and the cut note
    std::string lane;
    std::string repoRoot;
    std::optional<std::string> file;
    std::optional<std::int64_t> line;
    std::vector<std::string> raisedBy;
    std::string routing;
    std::optional<AutonomousDirective::Target> target;
    std::optional<std::string> orchestratorSessionId;
    Stage stage = Stage::issued;
    std::optional<Loud> loud;
    std::optional<TimePoint> issuedAt;
    std::optional<TimePoint> lastDeliveredAt;
    std::optional<TimePoint> acknowledgedAt;
    std::optional<std::string> ackCommit;
    std::optional<std::string> ackReason;
    std::string body;

    bool operator==(const Row&) const = default;
    bool isOpen() const { return stage == Stage::issued || stage == Stage::delivered; }
    // "file:line", the file alone, or nothing without a file.
    std::optional<std::string> fileLine() const;
};

struct Unreadable {
    std::string path;
    bool operator==(const Unreadable&) const = default;
};
struct Rows {
    std::vector<Row> rows;
    bool operator==(const Rows&) const = default;
};
struct NothingIssued {
    bool operator==(const NothingIssued&) const = default;
};
using Reading = std::variant<Unreadable, Rows, NothingIssued>;

// <home>/.tessary/lane-bus
std::string liveBusRoot(const std::string& home);

// Never throws: one bad directive file makes the whole reading unreadable,
// naming the first in name order.
Reading read(const std::string& busRoot, TimePoint now);

// The steps, for tests and for readers of single files.
Kind kind(const std::string& path);
struct Parsed {
    nlohmann::json front;
    std::string body;
};
std::optional<Parsed> parse(std::string_view text);
Row row(const std::string& id, const nlohmann::json& front, std::string body, const nlohmann::json* state,
        TimePoint now);
bool order(const Row& a, const Row& b);

inline constexpr std::size_t kDirectiveCap = 4 * 1024 * 1024;
inline constexpr std::size_t kStateCap = 1024 * 1024;

}  // namespace DirectiveBoard

}  // namespace qevkit
