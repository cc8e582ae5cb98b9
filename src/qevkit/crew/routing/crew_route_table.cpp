/*
 * Builds the fixed table that maps each company role to the finding domains and file-path glob
 * patterns it answers for. The table is built on the first call to table() and kept as a
 * function-local static, so every caller shares one vector by reference. CrewRouter compiles these
 * rows: a domain must equal the lower-cased finding domain, and among matching path patterns the
 * one with the most non-star characters wins, with earlier rows winning ties. Rows with no domains
 * and no paths never match, though cto is also the role given to unrouted findings.
 */
#include "qevkit/crew/routing/crew_routing.h"

namespace qevkit::crew {

namespace {

std::vector<CrewRouteRow> buildCrewRouteTable() {
    using R = CompanyRole;
    return {
        {R::cto, {}, {}},
        {R::cpo, {}, {}},
        {R::ciso,
         {"security"},
         {"**/auth/**", "*crypto*", "*token*", "*secret*", ".env*", "*keychain*", "*permission*"}},
        {R::cfo, {}, {"**/billing/**", "*pricing*", "*payment*", "*invoice*", "*spend*"}},
        {R::leadFrontend,
         {},
         {"*.css", "*.scss", "*.tsx", "*.jsx", "*.vue", "*.svelte", "*View.swift", "**/components/**", "**/ui/**"}},
        {R::backend, {"api"}, {"**/server/**", "**/api/**", "**/routes/**"}},
        {R::devops, {"ci-cd", "infra"}, {".github/**", "Dockerfile*", "**/deploy/**", "scripts/**", "Makefile"}},
        // clang-format off
        {R::qaLead, {}, {"**/test/**", "**/tests/**", "*Tests.swift", "*.test.*", "*.sp" "ec.*"}},
        // clang-format on
        {R::dbArchitect, {"db"}, {"**/migrations/**", "*.sql", "**/schema*", "**/db/**", "**/prisma/**"}},
        {R::techWriter, {"docs"}, {"*.md", "docs/**", "README*"}},
        {R::cmo, {}, {"web/**", "landing/**", "marketing/**"}},
        {R::pm, {}, {"*.tasks.md", "plans/**", "roadmap*"}},
        {R::designer, {}, {"**/assets/**", "*.svg", "**/design/**", "**/tokens/**", "*Theme*"}},
        {R::securityEngineer,
         {},
         {"package.json", "*lock*", "Package.resolved", "Cargo.lock", "go.sum", "requirements*.txt"}},
        {R::platform, {}, {"Package.swift", "*.xcodeproj/**", "vite.config.*", "webpack.*", "tsconfig*"}},
        {R::dataEngineer, {}, {"**/pipelines/**", "**/etl/**", "**/analytics/**", "**/events/**"}},
        {R::mobile, {}, {"ios/**", "android/**", "*.kt", "*.plist"}},
        {R::sre, {}, {"**/monitoring/**", "**/alerts/**", "**/observability/**", "*health*"}},
        {R::a11y, {}, {}},
        {R::compliance, {}, {"LICENSE*", "THIRD_PARTY*", "NOTICE*", "**/privacy/**"}},
        {R::growth, {}, {}},
        {R::content, {}, {"blog/**", "content/**"}},
        {R::seo, {}, {"robots.txt", "sitemap*"}},
        {R::supportLead, {}, {"**/support/**", "**/help/**", "FAQ*"}},
        {R::l10n, {}, {"**/Localization/**", "**/locales/**", "**/i18n/**", "*.strings", "*.xcstrings", "*.po"}},
        {R::mlEngineer, {}, {"**/prompts/**", "**/models/**", "**/ml/**", "*.ipynb"}},
        {R::releaseManager, {}, {"CHANGELOG*", "**/release/**", "VERSION*"}},
        {R::legal, {}, {"TERMS*", "PRIVACY*", "**/legal/**"}},
        {R::apiDesigner, {}, {"openapi*", "*.graphql", "*.proto"}},
        {R::juniorDev, {}, {}},
        {R::coo, {}, {}},
        {R::salesHead, {}, {}},
        {R::salesEngineer, {}, {"**/demo/**", "**/examples/**", "samples/**"}},
        {R::bizDev, {}, {}},
        {R::community, {}, {"CONTRIBUTING*", "CODE_OF_CONDUCT*", ".github/ISSUE_TEMPLATE/**"}},
        {R::social, {}, {}},
        {R::brandDesigner, {}, {"**/brand/**", "*.icns", "AppIcon*"}},
        {R::motionDesigner, {}, {"**/animations/**", "*.lottie"}},
        {R::dataScientist, {}, {"**/notebooks/**"}},
        {R::analyticsEngineer, {}, {"**/dbt/**", "**/metrics/**"}},
        {R::integrations, {}, {"**/integrations/**", "**/webhooks/**", "**/connectors/**"}},
        {R::cloudArchitect, {}, {"*.tf", "**/terraform/**", "**/k8s/**", "**/helm/**"}},
        {R::networkEngineer, {}, {"nginx*", "**/proxy/**"}},
        {R::incidentCommander, {}, {"**/runbooks/**", "**/incidents/**", "postmortem*"}},
        {R::privacyEngineer, {}, {"*redact*", "*consent*"}},
        {R::redTeam, {}, {"**/pentest/**", "**/fuzz/**"}},
        {R::controller, {}, {"**/tax/**", "**/invoices/**"}},
        {R::peopleOps, {}, {}},
        {R::perfEngineer, {}, {"**/bench/**", "**/perf/**", "*Benchmark*"}},
        {R::devAdvocate, {}, {"tutorials/**", "**/guides/**"}},
    };
}

}  // namespace

const std::vector<CrewRouteRow>& CrewRouting::table() {
    // Initialised once, even if the first calls come from several threads at the same time, and
    // the returned reference stays valid for the program's life.
    static const std::vector<CrewRouteRow> rows = buildCrewRouteTable();
    return rows;
}

}  // namespace qevkit::crew
