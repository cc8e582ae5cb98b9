#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/model/crew_roles.h"

namespace qevkit::crew {

// One row of the route table: the finding domains and file-path patterns a
// role answers for.
struct CrewRouteRow {
    CompanyRole role = CompanyRole::cto;
    std::vector<std::string> domains;
    std::vector<std::string> paths;
    bool operator==(const CrewRouteRow&) const = default;
};

namespace CrewRouting {
// The fixed table: fifty rows, one per role, in the roles' order. Row order and
// pattern order break ties between patterns of equal weight.
const std::vector<CrewRouteRow>& table();
}  // namespace CrewRouting

// What routing needs of one finding.
struct CrewFindingRef {
    std::string key;
    std::optional<std::string> domain;
    std::optional<std::string> file;
    bool operator==(const CrewFindingRef&) const = default;
};

struct CrewRoute {
    enum class MatchKind { domain, path, unrouted };
    struct Match {
        MatchKind kind = MatchKind::unrouted;
        // The normalised domain, or the winning pattern as the table spells it.
        std::string text;
        bool operator==(const Match&) const = default;
        static Match byDomain(std::string domain) { return {MatchKind::domain, std::move(domain)}; }
        static Match byPath(std::string pattern) { return {MatchKind::path, std::move(pattern)}; }
        static Match unrouted() { return {}; }
    };
    Match match;
    CompanyRole routedRole = CompanyRole::cto;
    bool operator==(const CrewRoute&) const = default;
};

// The route table compiled: lower-cased domains and patterns cut into UTF-8
// byte pieces, so that routing compares bytes only. Immutable once built.
class CrewRouter {
public:
    struct PathPattern {
        struct Part {
            bool globstar = false;
            std::vector<std::string> pieces;  // lower-case literal pieces between the stars
        };
        std::string text;
        CompanyRole role = CompanyRole::cto;
        int weight = 0;
        std::vector<Part> parts;
    };

    explicit CrewRouter(const std::vector<CrewRouteRow>& table);

    CrewRoute route(const CrewFindingRef& finding) const;

    const std::map<std::string, CompanyRole>& domains() const { return domains_; }
    const std::vector<PathPattern>& patterns() const { return patterns_; }

    // Exposed for the board and tests: the lower-case components of a path,
    // empty and "." components dropped.
    static std::vector<std::string> pathComponents(std::string_view path);
    // The domain as matched: trimmed of Unicode spaces and controls, lower case;
    // "code" when nothing is left or there is none.
    static std::string normalisedDomain(const std::optional<std::string>& domain);
    static bool matches(const PathPattern& pattern, const std::vector<std::string>& components);

private:
    std::map<std::string, CompanyRole> domains_;
    std::vector<PathPattern> patterns_;
};

}  // namespace qevkit::crew
