#pragma once
#include <string>
#include <string_view>

namespace qevkit::PlatformRuleTexts {

// The rule Grok reads in a project's .grok/rules: the same for every project.
inline constexpr std::string_view kGrokRule =
    "# QEV live findings — Grok session inject (docs/101)\n"
    "\n"
    "**Standing. Every Grok session. Every project.**\n"
    "\n"
    "## Every non-trivial turn\n"
    "\n"
    "1. **Read** `./QEV_LIVE_FINDINGS.md` or `./.qev/inbox/QEV_LIVE_FINDINGS.md`.\n"
    "2. If `max_severity` is **HIGH** or **MED**: address before claiming done.\n"
    "3. If **SEED / board-proof**: not a live triad green pass.\n"
    "\n"
    "Grok does **not** inject UserPromptSubmit stdout into context. QEV writes\n"
    "findings to disk; **you must re-read them as you go**.\n"
    "\n"
    "<!-- vantorel.qev-live/1 -->\n";

inline constexpr std::string_view kLiveMarker = "<!-- vantorel.qev-live/1 -->";

// Cursor's always-applied rule: front matter, then the findings as they are.
std::string cursorRule(std::string_view markdown);

// The short rules file a table platform gets beside its findings copy.
std::string genericRules(std::string_view platformName, std::string_view liveFindingsPath,
                         std::string_view repoRootLivePath);

}  // namespace qevkit::PlatformRuleTexts
