/*
 * Checks the notes on disk against the current input without writing a note. lint opens the root
 * and reads every note into a path-to-text map; notes that cannot be read become findings and stay
 * out of the map. It then runs the link, master, standing and bylaw checks and sorts all their
 * findings together. staleMasters re-renders the vault and compares digests with the manifest,
 * while the other checks work only on the text map.
 */
#include "qevkit/vault/lint/vault_lint.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/vault/text/vault_standing.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit {

// Each kind gets a fixed English name, which lint also uses as its first sort key; a value outside
// the enum falls back to "unreadable".
std::string_view VaultLintFinding::raw(Kind kind) {
    switch (kind) {
        case Kind::brokenLink: return "brokenLink";
        case Kind::staleMaster: return "staleMaster";
        case Kind::calmerThanHonest: return "calmerThanHonest";
        case Kind::bylawContradiction: return "bylawContradiction";
        case Kind::unreadable: return "unreadable";
    }
    return "unreadable";
}

namespace VaultLint {

namespace {

using Kind = VaultLintFinding::Kind;

std::string lintLower(std::string_view text) { return UnicodeText::lowercased(text); }

// Takes the last path component and drops its final extension: "projects/Alpha.md" gives "Alpha"
// and "a.b.md" gives "a.b". A name whose only dot is its first character, like ".draft", stays
// whole.
std::string lintLeaf(std::string_view path) {
    std::string leaf = LexicalPath::lastComponent(path);
    if (const std::size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
    return leaf;
}

std::vector<std::string_view> lintLines(std::string_view text) { return VaultText::split(text, '\n', true); }

}  // namespace

// Collects link targets in order. A run ends at the first [ or ] after the opening pair and counts
// only if that bracket starts "]]", so "[[a[[b]]" yields just "b" and an unclosed "[[a" yields
// nothing. An alias after | and then a heading after # are cut, so "[[Notes/Alpha#Risks|see]]"
// gives "Notes/Alpha". Empty targets such as "[[#x]]" are kept for the caller to skip.
std::vector<std::string> links(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = text.find("[[", i)) != std::string_view::npos) {
        // A backslash right before the pair escapes it; stepping by one keeps a later pair
        // findable.
        if (i > 0 && text[i - 1] == '\\') {
            ++i;
            continue;
        }
        std::size_t j = i + 2;
        while (j < text.size() && text[j] != '[' && text[j] != ']') ++j;
        if (text.substr(j, 2) != "]]") {
            ++i;
            continue;
        }
        std::string_view run = text.substr(i + 2, j - i - 2);
        run = run.substr(0, run.find('|'));
        run = run.substr(0, run.find('#'));
        out.emplace_back(UnicodeText::trimmedBlanks(run));
        i = j + 2;
    }
    return out;
}

// Finds the standings a note claims. A front-matter "honest_state:" line always yields a claim: a
// known state gives its localized words and rank, and any other value is kept raw with rank -1.
// Any other line yields a claim only when it holds one of the labels and the words after that
// label are a standing the words table recognizes.
std::vector<Claim> claims(std::string_view text, const VaultWords& words) {
    std::vector<std::string> labels;
    // The English label is added beside the input language's so that English text is still found.
    // Comparing against label + "**" drops the second copy when both labels are equal, and empty
    // labels are skipped.
    for (const std::string& label :
         {words.t("qev.vault.whereItStands"), VaultWords(AppLocale::en, *words.l10n).t("qev.vault.whereItStands")})
        if (!label.empty() && std::find(labels.begin(), labels.end(), label + "**") == labels.end())
            labels.push_back(label + "**");
    std::vector<Claim> out;
    for (const std::string_view raw : lintLines(text)) {
        const std::string_view line = UnicodeText::trimmed(raw);
        if (line.empty()) continue;
        if (line.starts_with("honest_state:")) {
            const std::string value(UnicodeText::trimmed(line.substr(13)));
            if (const auto rank = VaultStanding::rank(value))
                out.push_back({*VaultStanding::words(value, words), *rank});
            else
                out.push_back({value, -1});
            continue;
        }
        for (const std::string& label : labels) {
            const std::size_t at = line.find(label);
            if (at == std::string_view::npos) continue;
            const std::string claimed(UnicodeText::trimmed(line.substr(at + label.size())));
            if (const auto rank = VaultStanding::rankForWords(claimed, words)) out.push_back({claimed, *rank});
            // Only the first label found in a line is tried, even when its words match no
            // standing.
            break;
        }
    }
    return out;
}

// Reports each link that matches no note. The target is lowercased and a trailing .md is dropped.
// It passes when it names a note path without .md, or when it has no slash and exactly one note
// has that leaf. With "a/Alpha.md" and "b/Alpha.md", [[alpha]] is reported because the leaf count
// is 2, while [[a/alpha]] passes. Only notes in texts count, so a link to an unreadable note is
// reported too.
std::vector<VaultLintFinding> brokenLinks(const Texts& texts, const VaultWords& words) {
    std::set<std::string> known;
    std::map<std::string, int> leaves;
    for (const auto& [path, text] : texts) {
        known.insert(lintLower(path.ends_with(".md") ? path.substr(0, path.size() - 3) : path));
        ++leaves[lintLower(lintLeaf(path))];
    }
    std::vector<VaultLintFinding> out;
    for (const auto& [path, text] : texts)
        for (const std::string& target : links(text)) {
            if (target.empty()) continue;
            std::string lowered = lintLower(target);
            if (lowered.ends_with(".md")) lowered.resize(lowered.size() - 3);
            if (known.contains(lowered)) continue;
            if (lowered.find('/') == std::string::npos && leaves[lowered] == 1) continue;
            out.push_back(
                {Kind::brokenLink, path, words.t("qev.vault.lint.brokenLink", {{"link", "[[" + target + "]]"}})});
        }
    return out;
}

// Re-renders the vault from the current input, using the manifest's days and project paths, and
// checks each master note's digest against the manifest entry. A note with no entry was never
// compiled; a different digest means the note is older than its sources. Without a usable
// manifest, the only finding names the manifest file.
std::vector<VaultLintFinding> staleMasters(const VaultInput& input, VaultDisk& disk) {
    const VaultWords words = input.words();
    const auto read = disk.loadManifest();
    const VaultManifest* manifest = read.manifest();
    if (!manifest)
        return {{Kind::staleMaster, std::string(VaultManifest::fileName), words.t("qev.vault.lint.noManifest")}};
    const auto paths =
        VaultRenderer::projectPaths(input.projects, manifest->projectNotes.value_or(VaultRenderer::Paths{}), words);
    std::vector<VaultLintFinding> out;
    for (const VaultNote& note : VaultRenderer::render(input, manifest->days(), paths)) {
        if (!note.isMaster) continue;
        const auto entry = manifest->notes.find(note.path);
        if (entry == manifest->notes.end())
            out.push_back({Kind::staleMaster, note.path, words.t("qev.vault.lint.neverCompiled")});
        else if (entry->second.rendered != VaultText::sha256(note.text))
            out.push_back({Kind::staleMaster, note.path, words.t("qev.vault.lint.olderThanSources")});
    }
    return out;
}

// For each project, compares the standings claimed in its note and in its index line against
// VaultRenderer::standing; a lower rank counts as calmer. A -1 claim is therefore reported
// whenever the honest rank is 0 or more. A project with no entry in paths is skipped for both
// checks.
std::vector<VaultLintFinding> calmerThanHonest(const VaultInput& input, const Texts& texts,
                                               const VaultRenderer::Paths& reserved) {
    const VaultWords words = input.words();
    const auto paths = VaultRenderer::projectPaths(input.projects, reserved, words);
    std::vector<VaultLintFinding> out;
    const auto index = texts.find(std::string(VaultRenderer::indexPath));
    for (const VaultProject& project : input.projects) {
        const VaultStanding honest = VaultRenderer::standing(project);
        const int honestRank = honest.rank();
        const std::string truth = honest.words(words);
        const auto path = paths.find(project.root);
        if (path == paths.end()) continue;
        if (const auto note = texts.find(path->second); note != texts.end())
            for (const Claim& claim : claims(note->second, words))
                if (claim.rank < honestRank)
                    out.push_back({Kind::calmerThanHonest, path->second,
                                   words.t("qev.vault.lint.saysCalmer", {{"claim", claim.words}, {"truth", truth}})});
        if (index == texts.end()) continue;
        // For path "projects/Alpha.md" the prefix is "[[projects/Alpha|", and a line
        // "[[projects/Alpha|Alpha]] — <words>" claims <words>. Words that match no standing give
        // no rank and are not reported.
        const std::string prefix = "[[" + path->second.substr(0, path->second.size() - 3) + "|";
        for (const std::string_view line : lintLines(index->second)) {
            if (line.find(prefix) == std::string_view::npos) continue;
            const std::size_t at = line.find("]] — ");
            if (at == std::string_view::npos) continue;
            const std::string claimed(line.substr(at + std::string_view("]] — ").size()));
            const auto rank = VaultStanding::rankForWords(claimed, words);
            if (rank && *rank < honestRank)
                out.push_back({Kind::calmerThanHonest, std::string(VaultRenderer::indexPath),
                               words.t("qev.vault.lint.listsCalmer",
                                       {{"project", project.name}, {"claim", claimed}, {"truth", truth}})});
        }
    }
    return out;
}

// Checks the note of each present bylaw scope. Its reach: value must be known to reachRank and not
// rank below the reach the receipts support. Its bylaw_hash: value must equal the scope's current
// hash. Absent scopes and scopes whose note is not in texts are skipped.
std::vector<VaultLintFinding> bylawContradictions(const VaultInput& input, const Texts& texts) {
    const VaultWords words = input.words();
    const VaultRenderer::Names names{words};
    const std::string truthKey = VaultRenderer::reachKey(input.bylaws.receipts);
    const int truthRank = *VaultRenderer::reachRank(truthKey);
    std::vector<VaultLintFinding> out;
    for (const VaultBylawScope& scope : input.bylaws.scopes) {
        if (!scope.present) continue;
        const std::string path = VaultRenderer::bylawPath(scope.rank);
        const auto text = texts.find(path);
        if (text == texts.end()) continue;
        for (const std::string_view raw : lintLines(text->second)) {
            const std::string_view line = UnicodeText::trimmed(raw);
            if (line.starts_with("reach:")) {
                const std::string value(UnicodeText::trimmed(line.substr(6)));
                const auto rank = VaultRenderer::reachRank(value);
                // An unknown reach value is reported as well as a lower one.
                if (!rank || *rank < truthRank)
                    out.push_back({Kind::bylawContradiction, path,
                                   words.t("qev.vault.lint.claimsReach",
                                           {{"claim", VaultRenderer::reachWords(value, words)},
                                            {"truth", VaultRenderer::reachWords(truthKey, words)}})});
            } else if (line.starts_with("bylaw_hash:")) {
                if (UnicodeText::trimmed(line.substr(11)) != scope.hash)
                    out.push_back({Kind::bylawContradiction, path,
                                   words.t("qev.vault.lint.otherVersion", {{"scope", names.scopeTitle(scope.rank)}})});
            }
        }
    }
    return out;
}

// Returns RootRefused with the path and the system's error text when the root cannot be opened;
// after that, a failing note only adds a finding.
std::expected<std::vector<VaultLintFinding>, VaultCompileError> lint(const std::string& root, const VaultInput& input) {
    auto opened = VaultDisk::open(root);
    if (!opened)
        return std::unexpected(VaultCompileError{
            VaultCompileError::RootRefused{opened.error().path, VaultDisk::errorText(opened.error().error)}});
    VaultDisk& disk = **opened;
    const VaultWords words = input.words();
    std::vector<VaultLintFinding> findings;
    Texts texts;
    for (const std::string& path : disk.allNotes()) {
        const QevSafeRead::Outcome read = disk.read(path);
        // An unreadable note is kept out of texts, so the later checks neither read its claims nor
        // count it as a link target.
        if (!read.isData()) {
            findings.push_back({Kind::unreadable, path, words.t("qev.vault.lint.unreadable")});
            continue;
        }
        texts.emplace(path, repairedUtf8(read.bytes));
    }
    const auto add = [&](std::vector<VaultLintFinding> more) {
        findings.insert(findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    add(brokenLinks(texts, words));
    add(staleMasters(input, disk));
    // The manifest is loaded again here because staleMasters keeps its copy to itself. Without a
    // usable manifest or projectNotes, the reserved paths are empty.
    const auto manifest = disk.loadManifest();
    const VaultRenderer::Paths reserved = manifest.manifest() && manifest.manifest()->projectNotes
                                              ? *manifest.manifest()->projectNotes
                                              : VaultRenderer::Paths{};
    add(calmerThanHonest(input, texts, reserved));
    add(bylawContradictions(input, texts));
    // The sort compares the kind's name as text, not its enum order: brokenLink,
    // bylawContradiction, calmerThanHonest, staleMaster, unreadable. Ties go by note, then detail.
    std::stable_sort(findings.begin(), findings.end(), [](const VaultLintFinding& a, const VaultLintFinding& b) {
        return std::tuple(VaultLintFinding::raw(a.kind), std::string_view(a.note), std::string_view(a.detail)) <
               std::tuple(VaultLintFinding::raw(b.kind), std::string_view(b.note), std::string_view(b.detail));
    });
    return findings;
}

}  // namespace VaultLint

}  // namespace qevkit
