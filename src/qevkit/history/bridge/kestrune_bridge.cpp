/*
 * Runs the kestrune script through the executable at node_ as a child process and turns its output
 * into typed results or errors. Each verb builds its own argument list, and run puts the fixed
 * options and the script path in front of it. The result then goes through one of three readers.
 * decodable serves the JSON verbs and also spots a build that lacks the verb. statisticsOutput
 * serves stats and projects. parsePlain handles search and yields rows plus an optional notice.
 * Any text taken from the tool's standard error passes through secret redaction before it goes
 * into a message.
 */
#include "qevkit/history/bridge/kestrune_bridge.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/history/bridge/plain_rows.h"
#include "qevkit/history/records/answer_decoding.h"

namespace qevkit::history {

namespace {

// What the tool says on its standard error can carry a token or a key: it
// reaches a screen only through the secret redaction.
std::string shown(std::string_view toolText) { return IvuRedaction::redactSecrets(toolText); }

// Absent, empty and whitespace-only values all count as not given.
bool presentAndNotBlank(const std::optional<std::string>& value) {
    return value && UnicodeText::hasNonWhitespace(*value);
}

// Turns a decoder's error string into a failed KestruneError, keeping its text.
template <class T>
KestruneResult<T> fromDecoded(std::expected<T, std::string> decoded) {
    if (!decoded) return std::unexpected(KestruneError::failed(std::move(decoded.error())));
    return std::move(*decoded);
}

// Statistics and projects: any failed run fails with standard error as it
// is, or the verb's own sentence.
KestruneResult<std::string> statisticsOutput(const ProcessResult& result, const char* failedKey) {
    // Unlike decodable, a successful run with empty standard output is passed on to the decoder,
    // and no unsupported-verb text is looked for.
    if (result.launchFailed || result.timedOut || result.exitCode != 0) {
        if (!result.stderrText.empty()) return std::unexpected(KestruneError::failed(shown(result.stderrText)));
        return std::unexpected(KestruneError::failed(L10n::shared().t(failedKey)));
    }
    return result.stdoutText;
}

}  // namespace

std::string KestruneError::description() const {
    // Only an unsupported verb gets a localized sentence that names the verb; every other kind
    // shows its payload text as it is.
    if (kind == Kind::unsupportedVerb) return L10n::shared().t("vl.app.thisKestruneBuildHasNo", {{"verb", payload}});
    return payload;
}

KestruneBridge::KestruneBridge(std::string nodePath, std::string scriptPath, const ProcessRunning& runner)
    : node_(std::move(nodePath)), script_(std::move(scriptPath)), runner_(runner) {}

// The tool's own arguments come after "--no-warnings" and the script path. For example, a search
// for "x" runs node_ with --no-warnings, script_, search, x.
ProcessResult KestruneBridge::run(const std::vector<std::string>& arguments, double timeout) const {
    ProcessRequest request;
    request.executable = node_;
    request.arguments.reserve(arguments.size() + 2);
    request.arguments.push_back("--no-warnings");
    request.arguments.push_back(script_);
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.timeout = timeout;
    request.extraPath = {"/usr/local/bin", "/usr/bin", "/bin"};
    return runner_.run(request);
}

// Success needs a clean exit and non-empty standard output. Otherwise the trimmed standard error
// is classified in this order: unsupported verb, timeout, launch failure, any other text, and
// finally the localized no-output sentence.
KestruneResult<std::string> KestruneBridge::decodable(const ProcessResult& result, std::string_view verb) {
    if (!result.launchFailed && !result.timedOut && result.exitCode == 0 && !result.stdoutText.empty())
        return result.stdoutText;
    const std::string trimmed(UnicodeText::trimmed(result.stderrText));
    const std::string lower = UnicodeText::lowercased(trimmed);
    // Matched regardless of case and ahead of the timeout and launch checks. A build without the
    // verb is therefore reported as unsupported even when the run also failed in another way.
    if (lower.find("unknown command") != std::string::npos || lower.starts_with("usage:"))
        return std::unexpected(KestruneError::unsupportedVerb(std::string(verb)));
    if (result.timedOut) return std::unexpected(KestruneError::failed(std::string(verb) + " timed out"));
    if (result.launchFailed) return std::unexpected(KestruneError::failed("kestrune bridge failed: " + shown(trimmed)));
    if (!trimmed.empty()) return std::unexpected(KestruneError::failed(shown(trimmed)));
    return std::unexpected(
        KestruneError::failed(L10n::shared().t("vl.app.returnedNoOutput", {{"verb", std::string(verb)}})));
}

KestruneBridge::PlainAnswer KestruneBridge::parsePlain(const ProcessResult& result) {
    // No rows are returned when the process did not launch or timed out.
    if (result.launchFailed) return {{}, "kestrune bridge failed: " + shown(result.stderrText)};
    if (result.timedOut) return {{}, std::string("kestrune timed out")};
    const std::string joined = result.stdoutText + "\n" + result.stderrText;
    const std::string lower = UnicodeText::lowercased(joined);
    // These markers are searched for in standard output and standard error together.
    // "decrypt-failed" must match exactly, while the other two ignore case. The rows that did
    // decode are still returned along with the notice.
    if (joined.find("decrypt-failed") != std::string::npos || lower.find("kestrune.key") != std::string::npos ||
        lower.find("key missing") != std::string::npos)
        return {parseRows(result.stdoutText), std::string("kestrune key missing — some bodies could not be decrypted")};
    // A non-zero exit that still produced standard output is parsed, so partial output yields
    // rows. When nothing parses, the notice says no exchanges were found.
    if (result.exitCode == 0 || !result.stdoutText.empty()) {
        auto rows = parseRows(result.stdoutText);
        if (rows.empty()) return {{}, std::string("no exchanges found")};
        return {std::move(rows), std::nullopt};
    }
    // Reached only on a non-zero exit with empty standard output.
    if (!result.stderrText.empty()) return {{}, shown(std::string(UnicodeText::trimmed(result.stderrText)))};
    return {{}, L10n::shared().t("vl.app.kestruneReturnedNoOutput")};
}

std::vector<KestruneExchange> KestruneBridge::parseRows(std::string_view text) { return PlainRows::parse(text); }

KestruneResult<KestruneVersionResponse> KestruneBridge::version(double timeout) const {
    auto out = decodable(run({"version", "--json"}, timeout), "version");
    if (!out) return std::unexpected(out.error());
    return fromDecoded(AnswerDecoding::version(*out));
}

// Uses kFixedTimeout rather than a timeout from the caller.
KestruneResult<KestruneStats> KestruneBridge::stats() const {
    auto out = statisticsOutput(run({"stats", "--json"}, kFixedTimeout), "vl.app.statsFailed");
    if (!out) return std::unexpected(out.error());
    return fromDecoded(AnswerDecoding::stats(*out));
}

KestruneResult<std::vector<KestruneProject>> KestruneBridge::projects() const {
    auto out = statisticsOutput(run({"projects", "--json"}, kFixedTimeout), "vl.app.projectsFailed");
    if (!out) return std::unexpected(out.error());
    return fromDecoded(AnswerDecoding::projects(*out));
}

std::vector<std::string> KestruneBridge::searchArguments(const std::string& query,
                                                         const std::optional<std::string>& project) {
    std::vector<std::string> args{"search", query};
    // Only an empty project is dropped here. Unlike journey and inputs, a whitespace-only project
    // is still passed with --project.
    if (project && !project->empty()) {
        args.push_back("--project");
        args.push_back(*project);
    }
    return args;
}

KestruneBridge::PlainAnswer KestruneBridge::search(const std::string& query, const std::optional<std::string>& project,
                                                   double timeout) const {
    return parsePlain(run(searchArguments(query, project), timeout));
}

std::vector<std::string> KestruneBridge::journeyArguments(const std::optional<std::string>& project,
                                                          const std::optional<std::string>& day) {
    std::vector<std::string> args{"journey"};
    if (presentAndNotBlank(project)) {
        args.push_back("--project");
        args.push_back(*project);
    }
    if (presentAndNotBlank(day)) {
        args.push_back("--day");
        args.push_back(*day);
    }
    args.push_back("--json");
    return args;
}

KestruneResult<std::vector<KestruneJourneyEntry>> KestruneBridge::journey(const std::optional<std::string>& project,
                                                                          const std::optional<std::string>& day,
                                                                          double timeout) const {
    auto out = decodable(run(journeyArguments(project, day), timeout), "journey");
    if (!out) return std::unexpected(out.error());
    auto decoded = AnswerDecoding::journey(*out);
    if (!decoded) return std::unexpected(KestruneError::failed(std::move(decoded.error())));
    // The decoded entries are reordered newest first before they reach the caller.
    return KestruneJourneyEntry::sortedNewestFirst(std::move(decoded->entries));
}

std::vector<std::string> KestruneBridge::inputsArguments(const std::optional<std::string>& project,
                                                         std::int64_t limit) {
    std::vector<std::string> args{"inputs"};
    if (presentAndNotBlank(project)) {
        args.push_back("--project");
        args.push_back(*project);
    }
    args.push_back("--limit");
    // The limit is clamped to 1...500, so 0 becomes 1 and 1000 becomes 500.
    args.push_back(std::to_string(std::clamp<std::int64_t>(limit, 1, 500)));
    args.push_back("--json");
    return args;
}

KestruneResult<std::vector<KestruneInputRecord>> KestruneBridge::inputs(const std::optional<std::string>& project,
                                                                        std::int64_t limit, double timeout) const {
    auto out = decodable(run(inputsArguments(project, limit), timeout), "inputs");
    if (!out) return std::unexpected(out.error());
    auto decoded = AnswerDecoding::inputs(*out);
    if (!decoded) return std::unexpected(KestruneError::failed(std::move(decoded.error())));
    // Only the decoded results list is returned; the other members of the decoded answer are
    // dropped.
    return std::move(decoded->results);
}

KestruneResult<KestruneResume> KestruneBridge::resume(const std::string& project, std::int64_t days,
                                                      double timeout) const {
    const std::string trimmed(UnicodeText::trimmed(project));
    // A blank or whitespace-only project fails before any process is started.
    if (trimmed.empty()) return std::unexpected(KestruneError::failed("resume needs a project name"));
    // Days are clamped to 1...90, so 120 becomes 90, and the project is passed in its trimmed
    // form.
    auto out = decodable(run({"resume", trimmed, "--days", std::to_string(std::clamp<std::int64_t>(days, 1, 90)),
                              "--budget", "0", "--json"},
                             timeout),
                         "resume");
    if (!out) return std::unexpected(out.error());
    return fromDecoded(AnswerDecoding::resume(*out));
}

}  // namespace qevkit::history
