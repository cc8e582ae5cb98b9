/*
 * Assembles the Markdown rule files handed to platforms by string concatenation. Cursor's rule
 * wraps the findings in front matter and closes with the live marker, and the generic rules put a
 * platform name and two candidate paths into fixed instructions.
 */
#include "qevkit/live/agents/platform_rule_texts.h"

namespace qevkit::PlatformRuleTexts {

std::string cursorRule(std::string_view markdown) {
    std::string out =
        "---\n"
        "description: QEV governance findings — re-read each non-trivial turn\n"
        "globs:\n"
        "alwaysApply: true\n"
        "---\n"
        "\n";
    // The findings go in unchanged, so any front matter or marker text inside them passes through
    // as it is.
    out += markdown;
    out += "\n\n";
    out += kLiveMarker;
    out += "\n";
    return out;
}

std::string genericRules(std::string_view platformName, std::string_view liveFindingsPath,
                         std::string_view repoRootLivePath) {
    std::string out = "# QEV live findings — ";
    out += platformName;
    out +=
        " session inject (docs/101)\n"
        "\n"
        "**Standing. Every session. Every project.**\n"
        "\n"
        "## Every non-trivial turn\n"
        "\n"
        "1. **Read** the first path that exists:\n"
        "   - `";
    // The order matters because the instructions tell the agent to read the first of these paths
    // that exists.
    out += liveFindingsPath;
    out += "`\n   - `";
    out += repoRootLivePath;
    out +=
        "`\n"
        "2. If `max_severity` is **HIGH** or **MED**, or the panel is **partial/incomplete**:\n"
        "   address material findings **before** claiming done.\n"
        "3. If the live file says **SEED / board-proof**, that is **not** a live triad green pass.\n"
        "\n"
        "## Never\n"
        "\n"
        "- Assume \"no inject in chat\" means \"no findings\".\n"
        "- Treat a missing additionalContext as green.\n"
        "\n"
        "Full JSON: Vantorel → Findings · finding repo `.qev/findings/`.\n"
        "\n"
        "<!-- vantorel.qev-live/1 — re-read this file each non-trivial turn -->\n";
    return out;
}

}  // namespace qevkit::PlatformRuleTexts
