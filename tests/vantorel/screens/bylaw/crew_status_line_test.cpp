// Where the crew block stands, as the settings tab says it.
#include <gtest/gtest.h>

#include "vantorel/screens/bylaw/bylaw_settings_model.h"

namespace {

using qevkit::BylawInstallTarget;
using qevkit::CrewBylawBlock::Outcome;
using Report = qevkit::BylawService::CrewFileReport;
using O = Report::Outcome;
namespace Line = vantorel::CrewBylawStatusLine;

// Builds a report with one entry per pair, each with path "/p" and an empty last field.
Report report(std::vector<std::pair<BylawInstallTarget, O>> entries) {
    Report r;
    for (auto [target, outcome] : entries) r.entries.push_back({target, "/p", outcome, {}});
    return r;
}

// Only "cto" has a name. Every other id maps to a dash, which the refused-heading case shows as
// the dash before "’s name".
std::string seatName(const std::string& id) { return id == "cto" ? "Orbit" : "\u2014"; }

// Each case gives the crew outcome, the file report and the expected line. A nullopt expected
// value means no line is shown: with the crew off, or with a block before any report exists.
TEST(CrewBylawStatusLine, DecisionTable) {
    const Outcome block{Outcome::Block{"b"}};
    struct Case {
        const char* name;
        std::optional<Outcome> outcome;
        std::optional<Report> report;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"crew off", std::nullopt, report({{BylawInstallTarget::claudeGlobal, O::notYet}}), std::nullopt},
        {"block, no report yet", block, std::nullopt, std::nullopt},
        {"no law file", block, report({{BylawInstallTarget::claudeGlobal, O::withoutLaw}}),
         "No file on this computer holds the bylaw yet, so your Crew has nowhere to go."},
        {"two of three", block,
         report({{BylawInstallTarget::claudeGlobal, O::carried},
                 {BylawInstallTarget::agentsMdHome, O::carried},
                 {BylawInstallTarget::grokInstructionsHome, O::notYet}}),
         "Files that hold the bylaw and carry your Crew: 2\u00A0of\u00A03. Not there yet: Grok."},
        {"unbalanced and refused", block,
         report({{BylawInstallTarget::claudeGlobal, O::unbalanced}, {BylawInstallTarget::cursorRulesHome, O::refused}}),
         "Files that hold the bylaw and carry your Crew: 0\u00A0of\u00A02. Left unchanged, because it could not be "
         "read "
         "or changed safely: Claude Code and Cursor."},
        {"nobody on duty, one stale", Outcome{Outcome::NobodyOnDuty{}},
         report({{BylawInstallTarget::agentsMdHome, O::notYet}}),
         "Nobody on your Crew is on duty, so nothing is added. Still named in an older Crew block: AGENTS.md (shared). "
         "Repair removes it."},
        {"heading refused",
         Outcome{Outcome::Refused{"", {qevkit::CrewBylawBlock::Refusal::Kind::providerName, "claude"}}}, std::nullopt,
         "Not added: \u2014\u2019s name, title or charter holds a path, an address, a link, a provider name or a key."},
    };
    for (const Case& c : cases) EXPECT_EQ(Line::text(c.outcome, c.report, seatName), c.expected) << c.name;
}

}  // namespace
