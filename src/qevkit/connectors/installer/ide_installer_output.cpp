/*
 * Turns the installer script's printed output into an `IDEInstallerResult`, and asks the script
 * for the IDE ids it has registrations for. `parse` splits stdout into non-empty lines, trimmed of
 * spaces, tabs and Unicode space separators. It then decides in a fixed order: a REFUSED line
 * anywhere wins, then empty output or a nonzero exit, then an "already" line, then the outcome
 * lines of an apply or the "would" lines of a dry run. `targetFile` reads the file path from the
 * header line for a refusal. `registeredIDs` runs the script with `--print-registrations` and
 * keeps the keys of the JSON object it prints.
 */
#include <nlohmann/json.hpp>
#include <vector>

#include "qevkit/connectors/installer/ide_installer.h"
#include "qevkit/foundation/core/bounded_json.h"

namespace qevkit {

namespace {

// The length of the white space (spaces, tabs, Unicode space separators;
// no line breaks) that `s` begins with at `i`, 0 when none.
std::size_t installerSpaceAt(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (s[i] == ' ' || s[i] == '\t') return 1;
    if (i + 1 < s.size() && b(i) == 0xC2 && b(i + 1) == 0xA0) return 2;  // U+00A0
    if (i + 2 < s.size()) {
        const unsigned c0 = b(i), c1 = b(i + 1), c2 = b(i + 2);
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;                  // U+1680
        if (c0 == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xAF)) return 3;  // U+2000..200A, U+202F
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;                  // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                  // U+3000
    }
    return 0;
}

// The length of white space ending at `end` (exclusive).
std::size_t installerSpaceBefore(std::string_view s, std::size_t end) {
    // Lengths are tried shortest first and must match exactly. A trailing tab gives 1, and a
    // trailing U+00A0 fails at 1 and matches at 2.
    for (std::size_t len : {1u, 2u, 3u})
        if (end >= len && installerSpaceAt(s, end - len) == len) return len;
    return 0;
}

bool isInstallerLineBreak(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Strips from the front first, then from the back. Line breaks are removed only when
// `lineBreaksToo` is set, so a trailing carriage return stays otherwise.
std::string_view installerTrim(std::string_view s, bool lineBreaksToo) {
    for (;;) {
        if (s.empty()) return s;
        if (std::size_t n = installerSpaceAt(s, 0)) {
            s.remove_prefix(n);
        } else if (lineBreaksToo && isInstallerLineBreak(s.front())) {
            s.remove_prefix(1);
        } else {
            break;
        }
    }
    for (;;) {
        if (s.empty()) return s;
        if (std::size_t n = installerSpaceBefore(s, s.size())) {
            s.remove_suffix(n);
        } else if (lineBreaksToo && isInstallerLineBreak(s.back())) {
            s.remove_suffix(1);
        } else {
            break;
        }
    }
    return s;
}

// The non-empty pieces between newlines, untrimmed.
std::vector<std::string_view> installerPieces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The `<=` takes the piece after the last newline too, and adjacent newlines yield no empty
    // piece. For example, "a\n\nb" gives "a" and "b".
    while (start <= s.size()) {
        // `min` maps a missing newline (npos) to the end of the text.
        const std::size_t lf = std::min(s.find('\n', start), s.size());
        if (lf > start) out.push_back(s.substr(start, lf - start));
        start = lf + 1;
    }
    return out;
}

}  // namespace

std::optional<std::string> IDEInstallerOutput::targetFile(std::string_view stdoutText) {
    const std::vector<std::string_view> pieces = installerPieces(stdoutText);
    if (pieces.empty()) return std::nullopt;
    std::string_view header = pieces.front();
    std::vector<std::string_view> parts;
    constexpr std::string_view sep = " \u00b7 ";
    // Each pass keeps the text before the next separator; the remainder after the last separator
    // is kept before breaking.
    for (;;) {
        const std::size_t at = header.find(sep);
        parts.push_back(header.substr(0, at));
        if (at == std::string_view::npos) break;
        header.remove_prefix(at + sep.size());
    }
    // The header is untrimmed, so its first field must be exactly "DRY RUN" or "APPLY". For
    // example, "APPLY · x · /a/b.json" yields "/a/b.json", while only two fields, or a last field
    // not starting with "/", yield none.
    if (parts.size() < 3 || (parts.front() != "DRY RUN" && parts.front() != "APPLY")) return std::nullopt;
    const std::string_view last = installerTrim(parts.back(), false);
    if (!last.starts_with("/")) return std::nullopt;
    return std::string(last);
}

IDEInstallerResult IDEInstallerOutput::parse(std::string_view stdoutText, std::string_view stderrText,
                                             std::int32_t exitCode, bool apply) {
    std::vector<std::string_view> lines;
    for (std::string_view piece : installerPieces(stdoutText)) {
        // A trailing carriage return is no part of the marker.
        if (piece.ends_with('\r')) piece.remove_suffix(1);
        const std::string_view t = installerTrim(piece, false);
        if (!t.empty()) lines.push_back(t);
    }
    // The whole stdout, trimmed including line breaks, is the text carried by every result except
    // a refusal.
    const std::string trimmed(installerTrim(stdoutText, true));
    auto anyStartsWith = [&](std::string_view prefix) {
        for (std::string_view l : lines)
            if (l.starts_with(prefix)) return true;
        return false;
    };

    // A refusal is checked before the exit code, so a refusing run with a nonzero exit still
    // reports refused.
    for (std::string_view l : lines)
        if (l.starts_with("REFUSED \u2014 "))
            return IDEInstallerResult::refused(std::string(l), targetFile(stdoutText));

    // The text joins stdout and stderr with one newline, leaving out whichever is empty.
    if (lines.empty() || exitCode != 0) {
        std::string text = trimmed;
        const std::string_view err = installerTrim(stderrText, true);
        if (!err.empty()) {
            if (!text.empty()) text += "\n";
            text += err;
        }
        return IDEInstallerResult::unusable(std::move(text));
    }

    // Checked in both modes, before any outcome or plan line is looked at.
    if (anyStartsWith("already disconnected") || anyStartsWith("already connected"))
        return IDEInstallerResult::nothingToDo(trimmed);

    if (apply) {
        // Scans from the last line backwards, so the final outcome line wins. For example,
        // "connected. backup: /a/b.bak" gives the backup "/a/b.bak". A marker followed only by
        // spaces gives no backup.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const std::string_view l = *it;
            if (!(l.starts_with("disconnected.") || l.starts_with("connected.") || l == "removed." ||
                  l.starts_with("upgraded.")))
                continue;
            std::optional<std::string> backup;
            constexpr std::string_view marker = "backup: ";
            if (const std::size_t at = l.find(marker); at != std::string_view::npos) {
                const std::string_view path = installerTrim(l.substr(at + marker.size()), false);
                if (!path.empty()) backup = std::string(path);
            }
            return IDEInstallerResult::done(std::move(backup), trimmed);
        }
        // An apply with no outcome line is unusable even when it exited with 0.
        return IDEInstallerResult::unusable(trimmed);
    }

    // The warning is checked before "would", so a dry run that warns is unusable even when it also
    // lists a plan.
    if (anyStartsWith("\u26a0\ufe0f format unverified")) return IDEInstallerResult::unusable(trimmed);
    if (anyStartsWith("would ")) return IDEInstallerResult::plan(trimmed);
    return IDEInstallerResult::unusable(trimmed);
}

std::optional<std::set<std::string>> IDEInstallerRun::registeredIDs(const ProcessRunner& runner,
                                                                    const std::optional<std::string>& node,
                                                                    const std::optional<std::string>& script) {
    if (!node || !script || !runner.isAllowedExecutable(*node)) return std::nullopt;
    ProcessRequest r;
    r.executable = *node;
    r.arguments = {*script, "--print-registrations"};
    r.timeout = registrationsTimeout;
    const ProcessResult result = runner.run(r);
    // A failed launch, a timeout or a nonzero exit gives none, which is different from an empty
    // set of ids.
    if (result.launchFailed || result.timedOut || result.exitCode != 0) return std::nullopt;
    const nlohmann::json doc = BoundedJson::parse(result.stdoutText);
    // Only a JSON object is accepted; its keys become the ids, and its values are ignored.
    if (!doc.is_object()) return std::nullopt;
    std::set<std::string> ids;
    for (auto it = doc.begin(); it != doc.end(); ++it) ids.insert(it.key());
    return ids;
}

}  // namespace qevkit
