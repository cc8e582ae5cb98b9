/*
 * Tests CrewRouting's fifty-row table and CrewRouter, which compiles the rows' path globs and
 * domains and routes a finding. A trimmed, case-folded domain from the table wins outright;
 * otherwise the heaviest glob matching the path decides. With neither, the finding goes to cto
 * unrouted. Patterns are weighed by their non-star characters and split into components and
 * star-separated pieces, and ties go to the earlier pattern.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "qevkit/crew/routing/crew_routing.h"

namespace qevkit::crew {
namespace {

// A null case field becomes an absent optional.
std::optional<std::string> routingCaseText(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Row i holds role i. The counts pin the table: 143 globs over 40 rows, and 6 domains over 5 rows.
TEST(CrewRouting, TheTableHoldsFiftyRowsInRoleOrder) {
    const std::vector<CrewRouteRow>& rows = CrewRouting::table();
    ASSERT_EQ(rows.size(), 50u);
    std::size_t patterns = 0, domains = 0, withPaths = 0, withDomains = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].role), i);
        patterns += rows[i].paths.size();
        domains += rows[i].domains.size();
        withPaths += rows[i].paths.empty() ? 0 : 1;
        withDomains += rows[i].domains.empty() ? 0 : 1;
    }
    EXPECT_EQ(patterns, 143u);
    EXPECT_EQ(domains, 6u);
    EXPECT_EQ(withPaths, 40u);
    EXPECT_EQ(withDomains, 5u);
}

TEST(CrewRouting, PatternsWeighTheirCharactersOtherThanStars) {
    const CrewRouter router(CrewRouting::table());
    const std::vector<std::pair<std::string, int>> cases = {{"**/auth/**", 6}, {"*token*", 5},
                                                            {"README*", 6},    {".github/ISSUE_TEMPLATE/**", 23},
                                                            {"Makefile", 8},   {"*.md", 3}};
    for (const auto& [text, weight] : cases) {
        const auto it = std::find_if(router.patterns().begin(), router.patterns().end(),
                                     [&](const CrewRouter::PathPattern& p) { return p.text == text; });
        ASSERT_NE(it, router.patterns().end()) << text;
        EXPECT_EQ(it->weight, weight) << text;
    }
    const auto crypto = std::find_if(router.patterns().begin(), router.patterns().end(),
                                     [](const CrewRouter::PathPattern& p) { return p.text == "*crypto*"; });
    ASSERT_EQ(crypto->parts.size(), 1u);
    EXPECT_EQ(crypto->parts[0].pieces, (std::vector<std::string>{"", "crypto", ""}));
    EXPECT_EQ(router.patterns().size(), 143u);
    EXPECT_EQ(router.domains().size(), 6u);
}

struct CrewRoutingCase {
    const char* domain;
    const char* file;
    CrewRoute::MatchKind kind;
    const char* text;
    CompanyRole role;
};

TEST(CrewRouting, RoutesFindingsByDomainThenHeaviestPattern) {
    using K = CrewRoute::MatchKind;
    using R = CompanyRole;
    const CrewRoutingCase cases[] = {
        {" Security ", "src/ui/Button.tsx", K::domain, "security", R::ciso},
        {"DB", "x.go", K::domain, "db", R::dbArchitect},
        {"\t\n Api\r\v", nullptr, K::domain, "api", R::backend},
        {"\t\u2003Docs\u0085", "src/auth/x.ts", K::domain, "docs", R::techWriter},
        {nullptr, "src/auth/TokenStore.ts", K::path, "**/auth/**", R::ciso},
        {nullptr, "docs/api/README.md", K::path, "README*", R::techWriter},
        {nullptr, "docs/api/x.txt", K::path, "**/api/**", R::backend},
        {nullptr, "web/ui/Button.tsx", K::path, "*.tsx", R::leadFrontend},
        {nullptr, ".github/ISSUE_TEMPLATE/request.md", K::path, ".github/ISSUE_TEMPLATE/**", R::community},
        {"code", "a/./b/Makefile", K::path, "Makefile", R::devops},
        {"   ", "./Makefile", K::path, "Makefile", R::devops},
        {"", "tools/Makefile", K::path, "Makefile", R::devops},
        {nullptr, "SRC/AUTH/X", K::path, "**/auth/**", R::ciso},
        {nullptr, "scripts/a.sh", K::path, "scripts/**", R::devops},
        {nullptr, "site/docs/intro.txt", K::path, "docs/**", R::techWriter},
        {nullptr, "../x/Makefile", K::path, "Makefile", R::devops},
        {nullptr, "/abs/path/Cargo.lock", K::path, "Cargo.lock", R::securityEngineer},
        {"unknown-domain", "README.md", K::path, "README*", R::techWriter},
        {nullptr, "src/auth", K::unrouted, "", R::cto},
        {nullptr, "scripts", K::unrouted, "", R::cto},
        {nullptr, "app/Theme/colors.js", K::unrouted, "", R::cto},
        {nullptr, "src/a[b]?.c", K::unrouted, "", R::cto},
        {nullptr, "", K::unrouted, "", R::cto},
        {nullptr, "/", K::unrouted, "", R::cto},
        {nullptr, nullptr, K::unrouted, "", R::cto},
        {"security-ish", nullptr, K::unrouted, "", R::cto},
    };
    const CrewRouter router(CrewRouting::table());
    for (const CrewRoutingCase& c : cases) {
        // The finding's fields are its key, an optional domain and an optional file path.
        const CrewRoute route = router.route({"k", routingCaseText(c.domain), routingCaseText(c.file)});
        const CrewRoute expected{{c.kind, c.text}, c.role};
        // The message names the case and the route it actually got.
        EXPECT_EQ(route, expected) << (c.domain ? c.domain : "(none)") << " " << (c.file ? c.file : "(none)")
                                   << " gave " << route.match.text << " " << rawValue(route.routedRole);
    }
}

// Brackets and '?' are literal characters, '*' never crosses '/', and '**' may match zero
// directories. A pattern without '**' must match exactly the path's last components. '*ab*ab*'
// needs two separate occurrences, so 'aba' fails.
TEST(CrewRouting, GlobsTreatBracketsLiterallyAndStarsStayInsideAComponent) {
    const CrewRouter router({{CompanyRole::cpo, {}, {"a[1]?.txt", "x*y", "**/m/**/n", "*ab*ab*", "src/*.c"}}});
    const auto routesTo = [&](const char* file) { return router.route({"k", std::nullopt, file}).match.text; };
    EXPECT_EQ(routesTo("dir/A[1]?.TXT"), "a[1]?.txt");
    EXPECT_EQ(routesTo("a1x.txt"), "");
    EXPECT_EQ(routesTo("x/y"), "");
    EXPECT_EQ(routesTo("xzzy"), "x*y");
    EXPECT_EQ(routesTo("m/n"), "**/m/**/n");
    EXPECT_EQ(routesTo("q/m/a/b/n"), "**/m/**/n");
    EXPECT_EQ(routesTo("abab"), "*ab*ab*");
    EXPECT_EQ(routesTo("aba"), "");
    // A pattern of fixed length matches the path's last components only.
    EXPECT_EQ(routesTo("x/src/main.c"), "src/*.c");
    EXPECT_EQ(routesTo("src/x/main.c"), "");
    EXPECT_EQ(routesTo("src/main.c/y"), "");
    EXPECT_EQ(routesTo("main.c"), "");
}

// When two rows name one domain, ignoring case, the first row owns it. 'b*' and '*b' both match
// 'b' at weight 1, so the earlier wins, while 'bb' at weight 2 outweighs both for 'bb'.
TEST(CrewRouting, FirstRowNamingADomainOwnsItAndTiesGoToTheEarlierPattern) {
    const CrewRouter router({{CompanyRole::cpo, {"Ops"}, {"b*"}}, {CompanyRole::coo, {"ops"}, {"*b", "bb"}}});
    EXPECT_EQ(router.route({"k", "OPS", std::nullopt}).routedRole, CompanyRole::cpo);
    EXPECT_EQ(router.route({"k", std::nullopt, "b"}).routedRole, CompanyRole::cpo);
    EXPECT_EQ(router.route({"k", std::nullopt, "bb"}).match.text, "bb");
}

}  // namespace
}  // namespace qevkit::crew
