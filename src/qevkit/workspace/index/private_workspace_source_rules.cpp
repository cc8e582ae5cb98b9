/*
 * Holds the path and content rules of the private workspace index. Lowercased path components
 * decide whether a path is protected, whether a repository folder may be walked, and which source
 * kind a repository file gets, using one table of artifact prefixes and one set of generated
 * folder names. safeSearchableText turns file bytes into the stored text: it rejects input
 * containing NUL bytes or invalid UTF-8, folds CRLF to LF, blanks likely credentials with three
 * compiled patterns, and cuts the result to a fixed length.
 */
#include "qevkit/workspace/index/private_workspace_source_rules.h"

#include <algorithm>
#include <utility>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/core/utf8_valid.h"

namespace qevkit::PrivateWorkspaceSourceRules {

namespace {

using SourceRulePrefix = std::pair<std::vector<std::string>, PrivateWorkspaceSourceKind>;

// Order matters to repositorySourceKind, which takes the first non-governance prefix that matches.
const std::vector<SourceRulePrefix>& sourceRuleArtifactPrefixes() {
    using K = PrivateWorkspaceSourceKind;
    static const std::vector<SourceRulePrefix> prefixes{
        {{".claude", "projects"}, K::harnessArtifact},
        {{".grok"}, K::harnessArtifact},
        {{".codex", "sessions"}, K::harnessArtifact},
        {{".cursor"}, K::harnessArtifact},
        {{".local", "share", "opencode", "storage", "session_diff"}, K::harnessArtifact},
        {{".ollama", "logs"}, K::harnessArtifact},
        {{".gemini"}, K::harnessArtifact},
        {{".config", "gemini"}, K::harnessArtifact},
        {{".qev", "findings"}, K::qevArtifact},
        {{".qev", "inbox"}, K::qevArtifact},
        {{".qev", "receipts"}, K::qevArtifact},
        {{"governance-events-v2"}, K::governanceEvent},
        {{".vantorel", "governance-events-v2"}, K::governanceEvent},
    };
    return prefixes;
}

// Top-level folder names under which repository files count only when an artifact prefix claims
// them.
bool sourceRuleIsAgentTop(const std::string& lowered) {
    return lowered == ".claude" || lowered == ".codex" || lowered == ".local" || lowered == ".config" ||
           lowered == ".qev";
}

std::string sourceRuleLower(const std::string& component) {
    // ASCII is folded here directly, A to Z only; anything else goes through the Unicode
    // lowercasing.
    if (!UnicodeText::isAscii(component)) return UnicodeText::lowercased(component);
    std::string copy = component;
    for (char& c : copy)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return copy;
}

std::vector<std::string> sourceRuleLowered(const std::vector<std::string>& components) {
    std::vector<std::string> out;
    out.reserve(components.size());
    for (const auto& component : components) out.push_back(sourceRuleLower(component));
    return out;
}

bool sourceRuleBeginsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool sourceRuleEndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool sourceRuleIsBylawPath(const std::vector<std::string>& lowered) {
    // docs/bylaws.md is matched whole; the other bylaw paths are matched by prefix.
    if (lowered == std::vector<std::string>{"docs", "bylaws.md"}) return true;
    return sourceRuleBeginsWith(lowered, {"docs", "bylaws"}) || sourceRuleBeginsWith(lowered, {"bylaws"}) ||
           sourceRuleBeginsWith(lowered, {"bylaw-receipts"}) || sourceRuleBeginsWith(lowered, {".bylaw"});
}

// Whether `text` holds `word` in any ASCII letter case (`word` lower case).
bool sourceRuleHasWordIgnoringCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        // OR-ing 0x20 folds an ASCII capital to its lower-case letter, so KEY and Key both match
        // key.
        std::size_t j = 0;
        while (j < word.size() && (text[i + j] | 0x20) == word[j]) ++j;
        if (j == word.size()) return true;
    }
    return false;
}

// A cheap test that pattern `index` cannot match, exact for ASCII text (where
// case-insensitive matching is plain ASCII folding); other text always goes
// to the expression, since Unicode folding lets other letters match.
bool sourceRuleMayMatch(std::size_t index, std::string_view text) {
    if (!UnicodeText::isAscii(text)) return true;
    switch (index) {
        case 0:
            // Pattern 0 needs a colon or equals sign and one of its five key words, so text
            // lacking either cannot match it.
            return text.find_first_of(":=") != std::string_view::npos &&
                   (sourceRuleHasWordIgnoringCase(text, "key") || sourceRuleHasWordIgnoringCase(text, "token") ||
                    sourceRuleHasWordIgnoringCase(text, "secret") || sourceRuleHasWordIgnoringCase(text, "password") ||
                    sourceRuleHasWordIgnoringCase(text, "credential"));
        case 1: return sourceRuleHasWordIgnoringCase(text, "bearer");
        case 2:
            for (const std::string_view prefix : {"sk_", "sk-", "vld_", "vld-", "vli_", "vli-"})
                if (sourceRuleHasWordIgnoringCase(text, prefix)) return true;
            return false;
        default: return true;
    }
}

}  // namespace

const std::set<std::string>& generatedArtifactDirectories() {
    static const std::set<std::string> names{".build",   ".cache",      ".gradle",       ".mypy_cache", ".next",
                                             ".nuxt",    ".nyc_output", ".parcel-cache", ".pnpm-store", ".pytest_cache",
                                             ".swiftpm", ".terraform",  ".tox",          ".turbo",      ".venv",
                                             ".yarn",    "__pycache__", "coverage",      "deriveddata", "node_modules",
                                             "pods",     "xcuserdata"};
    return names;
}

const std::vector<std::string>& redactionPatterns() {
    static const std::vector<std::string> patterns{
        R"((?im)^\s*[A-Z0-9_]*(?:KEY|TOKEN|SECRET|PASSWORD|CREDENTIAL)[A-Z0-9_]*\s*[:=]\s*[^\r\n#]+)",
        R"((?i)\bBearer\s+[A-Za-z0-9._~+/=-]{8,})",
        R"((?i)\b(?:sk|vld|vli)[_-][A-Za-z0-9._-]{8,})",
    };
    return patterns;
}

const std::vector<std::unique_ptr<IcuPattern>>& compiledRedactionPatterns() {
    // Compiled once. A pattern that fails to compile is dropped, and safeSearchableText then
    // refuses all text because the count is no longer 3.
    static const std::vector<std::unique_ptr<IcuPattern>> compiled = [] {
        std::vector<std::unique_ptr<IcuPattern>> out;
        for (const auto& text : redactionPatterns()) {
            auto pattern = std::make_unique<IcuPattern>(text);
            if (pattern->valid()) out.push_back(std::move(pattern));
        }
        return out;
    }();
    return compiled;
}

// A path is protected if any component, in any case, is one of the listed names, contains
// credential or secret, starts with .env. or has a key-file ending. It is also protected if it
// ends in one of the two listed settings files. config/.env.local and certs/server.pem are both
// protected.
bool isProtectedPath(const std::vector<std::string>& components) {
    const auto lowered = sourceRuleLowered(components);
    for (const auto& c : lowered) {
        if (c == ".git" || c == "build" || c == "dist" || c == ".env") return true;
        if (c.find("credential") != std::string::npos || c.find("secret") != std::string::npos) return true;
        if (c.starts_with(".env.")) return true;
        if (sourceRuleEndsWith(c, ".pem") || sourceRuleEndsWith(c, ".p8") || sourceRuleEndsWith(c, ".key")) return true;
    }
    if (lowered.size() >= 2) {
        const auto& parent = lowered[lowered.size() - 2];
        const auto& last = lowered.back();
        if ((parent == ".claude" && last == "settings.json") || (parent == ".qev" && last == "config.json"))
            return true;
    }
    return false;
}

bool mayTraverseRepositoryDirectory(const std::vector<std::string>& components) {
    // The root itself can always be walked.
    if (components.empty()) return true;
    if (isProtectedPath(components)) return false;
    const auto lowered = sourceRuleLowered(components);
    const auto& generated = generatedArtifactDirectories();
    for (const auto& c : lowered)
        if (generated.contains(c)) return false;
    for (const auto& [prefix, kind] : sourceRuleArtifactPrefixes()) {
        // A folder that leads toward an artifact prefix or lies inside one may be walked.
        // {".local"} leads toward a longer prefix and passes, while .local/bin matches no prefix
        // and is refused at the last line because .local is in the agent list.
        if (prefix.size() >= components.size() && sourceRuleBeginsWith(prefix, components)) return true;
        if (prefix.size() < components.size() && sourceRuleBeginsWith(components, prefix)) return true;
    }
    return !sourceRuleIsAgentTop(lowered.front());
}

// .qev/findings/a.json gives qevArtifact, docs/bylaws/x.md gives bylawArtifact,
// governance-events-v2/e.json gives governanceEvent, and src/a.cpp gives repositoryFile.
std::optional<PrivateWorkspaceSourceKind> repositorySourceKind(const std::vector<std::string>& components) {
    if (components.empty()) return std::nullopt;
    const auto lowered = sourceRuleLowered(components);
    const auto& generated = generatedArtifactDirectories();
    // Only folders are tested against the generated names. The last component is the file name, so
    // a file named coverage still gets a kind.
    for (std::size_t i = 0; i + 1 < lowered.size(); ++i)
        if (generated.contains(lowered[i])) return std::nullopt;
    // The table lists harness, then review-worker, then governance prefixes;
    // bylaw paths are decided between the last two.
    for (const auto& [prefix, kind] : sourceRuleArtifactPrefixes())
        if (kind != PrivateWorkspaceSourceKind::governanceEvent && sourceRuleBeginsWith(lowered, prefix)) return kind;
    if (sourceRuleIsBylawPath(lowered)) return PrivateWorkspaceSourceKind::bylawArtifact;
    for (const auto& [prefix, kind] : sourceRuleArtifactPrefixes())
        if (kind == PrivateWorkspaceSourceKind::governanceEvent && sourceRuleBeginsWith(lowered, prefix)) return kind;
    // A file under an agent top folder that no prefix claimed has no kind and is skipped by the
    // scan.
    if (sourceRuleIsAgentTop(lowered.front())) return std::nullopt;
    return PrivateWorkspaceSourceKind::repositoryFile;
}

std::string safeSearchableText(std::string_view bytes) {
    // Empty input, input with a NUL byte and invalid UTF-8 all give empty text, so such files are
    // stored without searchable text.
    if (bytes.empty() || bytes.find('\0') != std::string_view::npos) return {};
    if (!isValidUtf8(bytes)) return {};
    const auto& compiled = compiledRedactionPatterns();
    if (compiled.size() != 3) return {};
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t start = 0;;) {
        const auto crlf = bytes.find("\r\n", start);
        if (crlf == std::string_view::npos) {
            text.append(bytes.substr(start));
            break;
        }
        text.append(bytes.substr(start, crlf - start));
        // Only the carriage return is dropped. For a\r\nb the first piece is a, the next search
        // starts at the line feed, and the result is a\nb.
        start = crlf + 1;  // the line feed stays
    }
    // Each pattern replaces every match with [redacted]; the cheap test only saves running a
    // pattern that cannot match.
    for (std::size_t i = 0; i < compiled.size(); ++i)
        if (sourceRuleMayMatch(i, text)) text = compiled[i]->replaceAll(text, "[redacted]");
    if (text.size() <= kSearchableTextLimit) return text;
    // The cut at kSearchableTextLimit bytes can split a multi-byte character, so the truncated
    // text is passed through repairedUtf8.
    return repairedUtf8(std::string_view(text).substr(0, kSearchableTextLimit));
}

}  // namespace qevkit::PrivateWorkspaceSourceRules
