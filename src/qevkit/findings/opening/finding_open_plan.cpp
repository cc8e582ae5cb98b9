/*
 * Builds an open plan from a finding's file and line. The file gate first decides whether the file
 * may be opened at all; the installed and preferred editors then choose between launching an
 * editor and revealing the file. label and help turn a finished plan into localised button and
 * help text.
 */
#include "qevkit/findings/opening/finding_open_plan.h"

#include <algorithm>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// The launchers read "--goto" text as path, line and column by splitting at
// every colon and taking the numeric parts as positions: a path that holds a
// colon would open the wrong file or line, so it is opened without a line.
std::vector<std::string> launcherArguments(const std::string& path, std::optional<std::int64_t> line) {
    if (!line || path.find(':') != std::string::npos) return {path};
    return {std::string(kGotoOption), path + ":" + std::to_string(*line)};
}

}  // namespace

FindingOpenPlan FindingOpenPlan::make(const std::optional<std::string>& file, std::optional<std::int64_t> line,
                                      const std::string& root, const std::vector<FindingEditor>& installed,
                                      std::optional<FindingEditor> preferred) {
    auto gated = FindingFileGate::resolve(file, root);
    if (!gated) return {Refused{gated.error()}};
    if (installed.empty()) return {Reveal{*gated}};
    // A preferred editor that is not installed is ignored rather than refused, and
    // installed.front() is used instead, so the order of installed sets the fallback.
    const FindingEditor editor =
        preferred && std::find(installed.begin(), installed.end(), *preferred) != installed.end() ? *preferred
                                                                                                  : installed.front();
    const std::optional<std::int64_t> usedLine = line && *line >= 1 ? line : std::nullopt;
    return {Launch{editor, launcherArguments(*gated, usedLine)}};
}

std::string FindingOpenPlan::label(const std::optional<std::string>& file, std::optional<std::int64_t> line) const {
    const L10n& l10n = L10n::shared();
    std::string shown = LexicalPath::lastComponent(file.value_or(""));
    if (shown.empty()) shown = l10n.t("qev.findingOpen.theFile");
    if (std::holds_alternative<Reveal>(step)) return l10n.t("qev.findingOpen.showInFinder", {{"shown", shown}});
    if (std::holds_alternative<Launch>(step) && line && *line >= 1)
        return l10n.t("qev.findingOpen.openAtLine", {{"shown", shown}, {"line", std::to_string(*line)}});
    return l10n.t("qev.findingOpen.open", {{"shown", shown}});
}

std::string FindingOpenPlan::help(const std::string& app) const {
    const L10n& l10n = L10n::shared();
    if (const auto* launch = std::get_if<Launch>(&step))
        return l10n.t("qev.findingOpen.opensIn", {{"name", std::string(displayName(launch->editor))}});
    if (std::holds_alternative<Reveal>(step)) return l10n.t("qev.findingOpen.noEditor", {{"app", app}});
    // Only Refused can remain here, so std::get cannot throw.
    return FindingFileGate::words(std::get<Refused>(step).refusal, app);
}

}  // namespace qevkit
