/*
 * Renders the bylaws master note, which has one linked line with a summary per scope, and one note
 * per bylaw scope. A scope note opens with front matter giving its scope, reach and hash, then a
 * heading and links back to the index and the master. An absent scope stops after one absence
 * line. A present scope goes on with its version, where the receipts reached, one line per tool
 * receipt, its rule headings and its embedded body.
 */
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit::VaultRenderer {

VaultNote bylawsMasterNote(const VaultInput& input) {
    const VaultWords words = input.words();
    const Names names{words};
    std::vector<std::string> lines =
        masterOpening(bylawsMaster, "qev.vault.bylaws.title", "qev.vault.bylaws.lead", words);
    for (const VaultBylawScope& scope : input.bylaws.scopes)
        lines.push_back("- " + VaultText::link(bylawPath(scope.rank), names.scope(scope.rank)) + " — " +
                        bylawSummary(scope, input.bylaws.receipts, words));
    return {std::string(bylawsMaster), VaultText::joinedNote(lines), true};
}

VaultNote bylawNote(const VaultBylawScope& scope, const VaultInput& input) {
    const VaultWords words = input.words();
    const Names names{words};
    const std::string path = bylawPath(scope.rank);
    // An absent scope reports reach "absent" and hash "-" whatever the receipts say, so its front
    // matter claims no reach or hash for a bylaw that is not there.
    const std::string reach = scope.present ? reachKey(input.bylaws.receipts) : "absent";
    std::vector<std::string> lines = VaultText::frontMatter(VaultNoteKind::bylaw,
                                                            {{"scope", std::string(rawValue(scope.rank))},
                                                             {"reach", reach},
                                                             {"bylaw_hash", scope.present ? scope.hash : "-"}},
                                                            names.scopeTitle(scope.rank), path);
    lines.push_back("# " + names.scopeTitle(scope.rank));
    lines.emplace_back();
    lines.push_back("← " + VaultText::link(indexPath, words.t("qev.vault.index.alias")) + " · " +
                    VaultText::link(bylawsMaster, words.t("qev.vault.allScopes")));
    lines.emplace_back();
    if (!scope.present) {
        lines.push_back(words.t("qev.vault.scope.absent", {{"scope", names.scope(scope.rank)}}));
        // Returns early: an absent scope gets no version, receipts, rules or body.
        return {path, VaultText::joinedNote(lines), true};
    }
    std::string version = "**" + VaultText::inlined(scope.title, 200) + "** — " +
                          words.t("qev.vault.scope.version", {{"version", VaultText::inlined(scope.version, 40)}});
    // The updated day is added only when the scope has a change time, and it is rendered in the
    // input's time zone.
    if (scope.updatedAt)
        version +=
            " · " + words.t("qev.vault.scope.updated", {{"day", VaultText::day(*scope.updatedAt, input.timeZone)}});
    lines.push_back(std::move(version));
    lines.emplace_back();
    lines.push_back("**" + words.t("qev.vault.whereItReached") + "** " + reachWords(reach, words));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.scope.reachHeading"));
    lines.push_back(words.t("qev.vault.scope.reachLead", names.ranks()));
    // There are three cases. An unmeasured reading shows its reason, and a measured reading with
    // no rows says no tool was found. Otherwise each receipt gets one line. The else-if
    // dereferences ifMeasured's result, so it needs receipts to be measured whenever they have no
    // unmeasured reason.
    if (const auto* why = input.bylaws.receipts.unmeasuredReason()) {
        lines.push_back("- " + words.t("qev.vault.notMeasuredBecause", {{"why", *why}}));
    } else if (const auto* measured = input.bylaws.receipts.ifMeasured(); measured->rows.empty()) {
        lines.push_back("- " + words.t("qev.vault.scope.noTool"));
    } else {
        for (const VaultReceipt& row : measured->rows) {
            std::string line = "- " + VaultText::inlined(row.tool, 60) + " — " + receiptWords(row.state, words) +
                               " · `" + VaultText::inlined(row.path, 160) + "`";
            // The file change time is shown as day and time in the input's zone, and only for rows
            // that have one.
            if (row.changedAt)
                line += " · " + words.t("qev.vault.receipt.fileChanged",
                                        {{"when", VaultText::dayTime(*row.changedAt, input.timeZone)}});
            lines.push_back(std::move(line));
        }
    }
    lines.emplace_back();
    const auto headings = ruleHeadings(scope.body);
    // The count in the heading is the number of rule headings found in the body, and it is still
    // shown when that number is zero.
    lines.push_back("## " + words.t("qev.vault.scope.rulesHeading",
                                    {{"count", words.count(static_cast<std::int64_t>(headings.size()))}}));
    for (const std::string& heading : headings) lines.push_back("- " + VaultText::inlined(heading, 120));
    lines.emplace_back();
    lines.push_back("## " + words.t("qev.vault.scope.textHeading"));
    // After the list of headings, the whole body is embedded.
    lines.push_back(VaultText::embedded(scope.body));
    return {path, VaultText::joinedNote(lines), true};
}

}  // namespace qevkit::VaultRenderer
