/*
 * Builds the shared pieces that the vault's notes are made from: note paths and link labels, a
 * unique file name for each project, each project's standing and sort order, its open high
 * findings, and short wordings of bylaw receipts. Every user-facing string comes from VaultWords
 * keys, so results follow the words' language; unknown raw values pass through unchanged.
 * projectLink reads the root-to-path map that projectPaths builds, and ordered and openHighs both
 * read the same project reviews. No function keeps state between calls.
 */
#include <algorithm>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit::VaultRenderer {

namespace {

// Lowercasing through UnicodeText makes every name comparison below case-insensitive beyond ASCII
// as well.
std::string vaultLower(std::string_view text) { return UnicodeText::lowercased(text); }

// Strips only a trailing ".md": "projects/App.md" gives "App", while "notes/App.txt" stays
// "App.txt".
std::string vaultLeafWithoutExtension(std::string_view path) {
    std::string leaf = LexicalPath::lastComponent(path);
    if (leaf.ends_with(".md")) leaf.resize(leaf.size() - 3);
    return leaf;
}

// The word is used inside translation keys and as the argument names in ranks(). The trailing
// return covers a value outside the three listed cases.
std::string_view vaultScopeKeyWord(VaultBylawRank rank) {
    switch (rank) {
        case VaultBylawRank::enterprise: return "enterprise";
        case VaultBylawRank::group: return "group";
        case VaultBylawRank::device: return "device";
    }
    return "device";
}

// Capitalises ASCII words: a letter after a space, tab, hyphen or underscore is raised and every
// other ASCII letter is lowered, so "code_REVIEW" becomes "Code_Review". A byte of 0x80 or more is
// left alone and counts as inside a word.
std::string vaultCapitalised(std::string_view name) {
    std::string out(name);
    bool start = true;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            start = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '-' || c == '_') {
            start = true;
            continue;
        }
        // The unsigned byte goes to toupper and tolower, so a negative char never reaches them.
        c = start ? static_cast<char>(std::toupper(byte)) : static_cast<char>(std::tolower(byte));
        start = false;
    }
    return out;
}

}  // namespace

// The returned lines end with a blank line, so callers can append list items straight after the
// lead.
std::vector<std::string> masterOpening(std::string_view path, std::string_view titleKey, std::string_view leadKey,
                                       const VaultWords& words) {
    const std::string title = words.t(titleKey);
    std::vector<std::string> lines = VaultText::frontMatter(VaultNoteKind::folder, {}, title, path);
    lines.push_back("# " + title);
    lines.emplace_back();
    lines.push_back(words.t(leadKey) + " ← " + VaultText::link(indexPath, words.t("qev.vault.index.alias")));
    lines.emplace_back();
    return lines;
}

// The rank's raw value is used, not its translated name, so bylaw file paths do not depend on the
// language.
std::string bylawPath(VaultBylawRank rank) { return "bylaws/" + std::string(rawValue(rank)) + ".md"; }
std::string dailyPath(std::string_view day) { return "daily/" + std::string(day) + ".md"; }

std::string Names::scope(VaultBylawRank rank) const {
    return words.t("qev.vault.scope." + std::string(vaultScopeKeyWord(rank)) + ".name");
}
std::string Names::scopeTitle(VaultBylawRank rank) const {
    return words.t("qev.vault.scope." + std::string(vaultScopeKeyWord(rank)) + ".title");
}
// Yields one argument per rank in kVaultBylawRanks, keyed by the same word vaultScopeKeyWord
// gives.
L10nArgs Names::ranks() const {
    L10nArgs args;
    for (const VaultBylawRank rank : kVaultBylawRanks) args[std::string(vaultScopeKeyWord(rank))] = scope(rank);
    return args;
}

// Builds ever longer suffixes of the root's folders, joined by " › ". If the last folder equals
// the project name, ignoring case, it is dropped first, because the file name already says it. For
// components work, acme, app and the name "app", the result is "acme" then "work › acme".
std::vector<std::string> qualifiers(const VaultProject& project) {
    std::vector<std::string> components;
    for (const std::string_view piece : VaultText::split(project.root, '/', true)) components.emplace_back(piece);
    if (!components.empty() && vaultLower(components.back()) == vaultLower(project.name)) components.pop_back();
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= components.size(); ++i) {
        std::string q;
        for (std::size_t j = components.size() - i; j < components.size(); ++j) {
            if (!q.empty()) q += " › ";
            q += components[j];
        }
        out.push_back(std::move(q));
    }
    return out;
}

// Every root in `reserved` has its leaf marked as taken before any new name is chosen. A new
// project keeps its plain file name only if that name is free and the project is the clear owner
// of its name group. Otherwise it gets the shortest qualifier that no rival shares.
Paths projectPaths(const std::vector<VaultProject>& projects, const Paths& reserved, const VaultWords& words) {
    // "projects" is the lowercased leaf of projects/Projects.md, so no project note can take the
    // master note's file name.
    std::set<std::string> taken{"projects"};
    for (const auto& [root, path] : reserved) taken.insert(vaultLower(vaultLeafWithoutExtension(path)));
    Paths out;
    std::vector<const VaultProject*> others;
    for (const VaultProject& project : projects) {
        // A project already in `reserved` keeps that path unchanged, whatever other names exist.
        if (const auto kept = reserved.find(project.root); kept != reserved.end())
            out[project.root] = kept->second;
        else
            others.push_back(&project);
    }
    // Sorting by root makes the chosen names independent of input order, because `taken` grows in
    // this order.
    std::sort(others.begin(), others.end(),
              [](const VaultProject* a, const VaultProject* b) { return a->root < b->root; });
    // Projects whose file names differ only in case fall into one group and compete for the same
    // plain name.
    std::map<std::string, std::vector<const VaultProject*>> groups;
    for (const VaultProject* project : others)
        groups[vaultLower(VaultText::fileName(project->name, words))].push_back(project);
    for (const VaultProject* project : others) {
        const std::string plain = VaultText::fileName(project->name, words);
        const auto& group = groups[vaultLower(plain)];
        const VaultProject* owner = nullptr;
        // A group of one takes a free plain name. In a larger group, the plain name goes only to
        // the single member whose last root folder equals its name. For example, "a/app" and
        // "b/tool" both named app give "app" to "a/app". If two or more members match, nobody owns
        // the name.
        if (!taken.contains(vaultLower(plain))) {
            if (group.size() == 1) {
                owner = group.front();
            } else {
                const VaultProject* only = nullptr;
                int named = 0;
                for (const VaultProject* member : group)
                    if (vaultLower(LexicalPath::lastComponent(member->root)) == vaultLower(member->name)) {
                        ++named;
                        only = member;
                    }
                if (named == 1) owner = only;
            }
        }
        std::string chosen;
        // The owner takes the plain name whenever its turn comes in the sorted order. Other
        // members of its group never choose the plain name, so it stays free for the owner.
        if (owner && owner->root == project->root) {
            chosen = plain;
        } else {
            // Rivals are the other group members except the owner. Qualifier level k is skipped
            // when any rival has the same qualifier at level k, ignoring case. Roots "x/a/app" and
            // "y/a/app" both clash on "a", so they become "app (x › a)" and "app (y › a)".
            const auto mine = qualifiers(*project);
            std::vector<std::vector<std::string>> rivals;
            for (const VaultProject* member : group)
                if (member != project && member != owner) rivals.push_back(qualifiers(*member));
            // Shorter qualifiers are tried first, and a candidate is also rejected if an earlier
            // project already took it.
            for (std::size_t k = 0; k < mine.size() && chosen.empty(); ++k) {
                const std::string lowered = vaultLower(mine[k]);
                const bool clash = std::any_of(rivals.begin(), rivals.end(), [&](const auto& theirs) {
                    return k < theirs.size() && vaultLower(theirs[k]) == lowered;
                });
                if (clash) continue;
                const std::string candidate = VaultText::fileName(plain + " (" + mine[k] + ")", words);
                if (!taken.contains(vaultLower(candidate))) chosen = candidate;
            }
            // The last resort depends only on the root, so the name stays the same between
            // compiles. It is not checked against `taken`.
            if (chosen.empty())
                chosen = VaultText::fileName(plain + " (" + VaultText::sha256(project->root).substr(0, 8) + ")", words);
        }
        // Recording the choice stops a later project from getting the same name in any case.
        taken.insert(vaultLower(chosen));
        out[project->root] = "projects/" + chosen + ".md";
    }
    return out;
}

VaultStanding standing(const VaultProject& project) {
    if (const auto* why = project.listing.unmeasuredReason()) return VaultStanding::notMeasured(*why);
    if (!project.reviews.empty()) return VaultStanding::of(HonestState::of(*project.reviews.front()));
    return VaultStanding::of(HonestState::neverOpened(HonestState::NeverOpened::noRecord));
}

// Computing rank and lowercased name once per project avoids recomputing standing inside each
// comparison.
std::vector<const VaultProject*> ordered(const VaultInput& input) {
    struct Keyed {
        const VaultProject* project;
        int rank;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(input.projects.size());
    for (const VaultProject& project : input.projects)
        keyed.push_back({&project, standing(project).rank(), vaultLower(project.name)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // A higher rank sorts first; ties fall to canonicalLess on the lowercased name.
        if (a.rank != b.rank) return a.rank > b.rank;
        return UnicodeText::canonicalLess(a.name, b.name);
    });
    std::vector<const VaultProject*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.project);
    return out;
}

// Reviews with a lifecycle other than created or acknowledged are skipped; a review with no
// lifecycle counts. Only findings whose uppercased severity is "HIGH" are kept.
std::vector<OpenHigh> openHighs(const VaultProject& project) {
    std::vector<OpenHigh> out;
    std::set<std::string> seen;
    for (const QevReview* reviewHeld : project.reviews) {
        const QevReview& review = *reviewHeld;
        if (review.lifecycle) {
            const FindingLifecycle life = *review.lifecycle;
            if (life != FindingLifecycle::created && life != FindingLifecycle::acknowledged) continue;
        }
        for (const QevMemberResult& member : review.members)
            for (const QevFindingItem& finding : member.findings) {
                if (UnicodeText::uppercased(finding.severity) != "HIGH") continue;
                // Without a fingerprint, the identity joins severity, title, file and line, and a
                // missing line counts as 0. The first occurrence wins, so it keeps that review's
                // seat and time.
                const std::string identity = finding.fingerprint ? *finding.fingerprint
                                                                 : finding.severity + "-" + finding.title + "-" +
                                                                       (finding.file ? *finding.file : std::string()) +
                                                                       "-" + std::to_string(finding.line.value_or(0));
                if (!seen.insert(identity).second) continue;
                std::optional<std::string> place;
                // A place is given only with a file, as "file" or "file:line". A line without a
                // file gives no place.
                if (finding.file)
                    place = *finding.file + (finding.line ? ":" + std::to_string(*finding.line) : std::string());
                out.push_back({finding.title, place, vaultCapitalised(member.name), review.createdAt});
            }
    }
    return out;
}

// Without an entry in `paths`, the link points at "projects/<name>.md", built from the unmodified
// project name. The label is the target's leaf without ".md".
std::string projectLink(const VaultProject& project, const Paths& paths) {
    const auto found = paths.find(project.root);
    const std::string path = found == paths.end() ? "projects/" + project.name + ".md" : found->second;
    return VaultText::link(path, vaultLeafWithoutExtension(path));
}

// Drifted outranks not reached, which outranks current. A measured set with no rows, or with rows
// only in other states, is "nothingToReach". Rows that are current and drifted give "drifted".
std::string reachKey(const VaultReceipts& receipts) {
    const auto* measured = receipts.ifMeasured();
    if (!measured) return "unmeasured";
    const auto any = [&](VaultReceiptState state) {
        return std::any_of(measured->rows.begin(), measured->rows.end(),
                           [&](const VaultReceipt& row) { return row.state == state; });
    };
    if (any(VaultReceiptState::drifted)) return "drifted";
    if (any(VaultReceiptState::notReached)) return "notReached";
    if (any(VaultReceiptState::current)) return "allCurrent";
    return "nothingToReach";
}

// Both the camel-case keys and their spaced forms are accepted. Any other key is returned as
// given.
std::string reachWords(std::string_view key, const VaultWords& words) {
    if (key == "allCurrent" || key == "all current") return words.t("qev.vault.reach.allCurrent");
    if (key == "nothingToReach" || key == "nothing to reach") return words.t("qev.vault.reach.nothingToReach");
    if (key == "notReached" || key == "not reached") return words.t("qev.vault.reach.notReached");
    if (key == "drifted") return words.t("qev.vault.reach.drifted");
    if (key == "unmeasured") return words.t("qev.vault.reach.unmeasured");
    return std::string(key);
}

// The same words rank 0 for all current up to 4 for unmeasured, and any other word gives nullopt.
std::optional<int> reachRank(std::string_view word) {
    if (word == "allCurrent" || word == "all current") return 0;
    if (word == "nothingToReach" || word == "nothing to reach") return 1;
    if (word == "notReached" || word == "not reached") return 2;
    if (word == "drifted") return 3;
    if (word == "unmeasured") return 4;
    return std::nullopt;
}

// An absent scope gets only its short absent text. A present scope shows its title, cut to 80 for
// inline use, before the reach words, or just the reach words when the title is empty.
std::string bylawSummary(const VaultBylawScope& scope, const VaultReceipts& receipts, const VaultWords& words) {
    if (!scope.present) return words.t("qev.vault.scope.absentShort", {{"scope", Names{words}.scope(scope.rank)}});
    std::string out;
    if (!scope.title.empty()) out = VaultText::inlined(scope.title, 80) + " · ";
    return out + reachWords(reachKey(receipts), words);
}

// The four known statuses are translated. Any other status is shown as its own text, cut to 40.
std::string statusWords(std::string_view status, const VaultWords& words) {
    if (status == "active" || status == "superseded" || status == "deferred" || status == "dismissed")
        return words.t("qev.vault.decision.status." + std::string(status));
    return VaultText::inlined(status, 40);
}

// Only current, drifted and not-reached rows count as reachable. For example, 3 current, 1 drifted
// and 2 not reached give reachable 6, which picks the plural form and uses the drifted variant
// because drifted is not 0.
std::string receiptsSummary(const VaultReceipts& receipts, const VaultWords& words) {
    const auto* measured = receipts.ifMeasured();
    if (!measured) return words.t("qev.vault.reach.summaryNotMeasured");
    std::int64_t current = 0;
    std::int64_t drifted = 0;
    std::int64_t reachable = 0;
    for (const VaultReceipt& row : measured->rows) {
        if (row.state == VaultReceiptState::current) ++current;
        if (row.state == VaultReceiptState::drifted) ++drifted;
        if (row.state == VaultReceiptState::current || row.state == VaultReceiptState::drifted ||
            row.state == VaultReceiptState::notReached)
            ++reachable;
    }
    return words.plural(drifted == 0 ? "qev.vault.reach.summary" : "qev.vault.reach.summaryDrifted", reachable,
                        {{"current", words.count(current)}, {"drifted", words.count(drifted)}});
}

std::string receiptWords(VaultReceiptState state, const VaultWords& words) {
    return words.t("qev.vault.receipt." + std::string(rawValue(state)));
}

// Only level-two and level-three headings are kept, since "#### x" does not start with "### ". All
// leading hashes are then dropped and blanks are trimmed, so "### Keep tests" gives "Keep tests".
std::vector<std::string> ruleHeadings(std::string_view body) {
    std::vector<std::string> out;
    for (const std::string_view line : VaultText::split(body, '\n', true)) {
        if (!line.starts_with("## ") && !line.starts_with("### ")) continue;
        std::size_t hashes = 0;
        while (hashes < line.size() && line[hashes] == '#') ++hashes;
        out.emplace_back(UnicodeText::trimmedBlanks(line.substr(hashes)));
    }
    return out;
}

}  // namespace qevkit::VaultRenderer
