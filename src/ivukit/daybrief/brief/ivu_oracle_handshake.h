#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qevkit/directives/board/directive_board.h"

namespace qevkit {
class L10n;
}

namespace ivukit {

// Something the system observed about a lane or a person.
struct OracleObservation {
    struct Agent {
        std::string lane;
        bool operator==(const Agent&) const = default;
    };
    struct Person {
        std::string name;
        bool operator==(const Person&) const = default;
    };
    using Subject = std::variant<Agent, Person>;

    struct Read {
        enum class Kind { doneWithoutEvidence, looping, stuck, strain };
        Kind kind = Kind::stuck;
        std::optional<int> times;  // doneWithoutEvidence: how many reports, when counted
        bool operator==(const Read&) const = default;
    };

    Subject subject;
    Read read;
    std::vector<std::string> evidence;  // the ids of the records it rests on
    bool directiveAlreadyRaised = false;
    bool operator==(const OracleObservation&) const = default;
};

struct IvuOracleAction {
    enum class Kind { nothing, tellOwner, sendCloseOut, raiseDirective };
    enum class Why { belowLine, unmeasured };
    Kind kind = Kind::nothing;
    std::optional<Why> why;  // nothing only
    bool operator==(const IvuOracleAction&) const = default;

    static std::optional<Why> whyNamed(std::string_view raw);
    static std::string_view nameOf(Why why);
};

struct IvuOracleResponse {
    OracleObservation observation;
    IvuOracleAction action;
    std::string lineKey;
    std::map<std::string, std::string> lineArgs;
    bool operator==(const IvuOracleResponse&) const = default;

    std::string line(const qevkit::L10n& l10n) const;
};

// What the assistant does, and says, about an observation: a fixed table
// that acts on nothing itself. Pure.
namespace IvuOracleHandshake {

// At and above this many reports of done without evidence a directive is raised.
inline constexpr int doneWithoutEvidenceLine = 3;

// One observation per open radar row, in the rows' order.
std::vector<OracleObservation> observations(const std::vector<qevkit::DirectiveBoard::Row>& rows);
IvuOracleResponse respond(const OracleObservation& observation);

}  // namespace IvuOracleHandshake

}  // namespace ivukit
