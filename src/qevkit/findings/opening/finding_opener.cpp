/*
 * Turns an open plan into started processes. perform and reveal act silently, while open reports
 * one localised outcome through its callback. All of them find programs through the editor
 * registry and start them through the process starter. reveal tries the file manager first and
 * falls back to the desktop opener on the file's folder. programs lists the same executables so
 * the runner can allow them.
 */
#include "qevkit/findings/opening/finding_opener.h"

#include <memory>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

namespace {

constexpr std::string_view kDesktopOpener = "xdg-open";

}  // namespace

FindingOpener::FindingOpener(const EditorRegistry& registry, const ProcessStarting& starter,
                             FileManagerShowing& fileManager)
    : registry_(registry), starter_(starter), fileManager_(fileManager) {}

void FindingOpener::perform(const FindingOpenPlan& plan) const {
    if (const auto* launch = std::get_if<FindingOpenPlan::Launch>(&plan.step)) {
        const std::optional<std::string> launcher = registry_.launcher(launch->editor);
        // A launcher that is no longer on the system ends the plan quietly, because perform never
        // reports.
        if (!launcher) return;
        ProcessRequest request;
        request.executable = *launcher;
        request.arguments = launch->arguments;
        starter_.start(request);
    } else if (const auto* reveal = std::get_if<FindingOpenPlan::Reveal>(&plan.step)) {
        this->reveal(reveal->path);
    }
}

void FindingOpener::reveal(const std::string& path) const {
    const std::optional<std::string> opener = registry_.findOnPath(kDesktopOpener);
    const std::string folder = LexicalPath::parentFolder(path);
    const ProcessStarting& starter = starter_;
    // The callback may run after reveal returns, so it holds its own copies of the opener and
    // folder and refers to the starter itself rather than to this.
    fileManager_.showItems({path}, [opener, folder, &starter](bool shown) {
        // Falls back only when no file manager answered. The folder, never the file, goes to the
        // opener, and a path with no parent folder gets nothing.
        if (shown || !opener || folder.empty()) return;
        ProcessRequest request;
        request.executable = *opener;
        request.arguments = {folder};
        starter.start(request);
    });
}

void FindingOpener::open(const FindingOpenPlan& plan, const std::optional<std::string>& file, const std::string& app,
                         Answered answered) const {
    const L10n& l10n = L10n::shared();
    std::string shown = LexicalPath::lastComponent(file.value_or(""));
    if (shown.empty()) shown = l10n.t("qev.findingOpen.theFile");
    // A refusal is answered at once with the gate's own sentence and starts nothing.
    if (const auto* refused = std::get_if<FindingOpenPlan::Refused>(&plan.step)) {
        answered(FindingFileGate::words(refused->refusal, app));
        return;
    }
    ProcessRequest request;
    std::string program;
    if (const auto* launch = std::get_if<FindingOpenPlan::Launch>(&plan.step)) {
        program = std::string(displayName(launch->editor));
        const std::optional<std::string> launcher = registry_.launcher(launch->editor);
        if (!launcher) {
            answered(l10n.t("qev.findingOpen.failed.notStarted", {{"name", program}, {"shown", shown}}));
            return;
        }
        request.executable = *launcher;
        request.arguments = launch->arguments;
    } else {
        const std::string& path = std::get<FindingOpenPlan::Reveal>(plan.step).path;
        const std::optional<std::string> opener = registry_.findOnPath(kDesktopOpener);
        if (!opener) {
            answered(l10n.t("qev.findingOpen.failed.noOpener", {{"shown", shown}}));
            return;
        }
        program = std::string(kDesktopOpener);
        request.executable = *opener;
        request.arguments = {path};
    }
    // Both kinds of program may stay for as long as the file is open (the
    // opener does so without a desktop session of its own), so the answer
    // waits only for an end that says the file did not open.
    auto once = std::make_shared<Answered>(std::move(answered));
    const bool started = starter_.startWatched(request, [once, program, shown](int status) {
        // Exit status 0 counts as the file having opened. Any other status, for example 4, becomes
        // a gave-up sentence that carries that number.
        if (status == 0) return (*once)(std::nullopt);
        (*once)(L10n::shared().t("qev.findingOpen.failed.gaveUp",
                                 {{"name", program}, {"shown", shown}, {"status", std::to_string(status)}}));
    });
    if (!started) (*once)(l10n.t("qev.findingOpen.failed.notStarted", {{"name", program}, {"shown", shown}}));
}

std::vector<std::string> FindingOpener::programs(const EditorRegistry& registry) {
    std::vector<std::string> out;
    // Editor launchers come first, in allFindingEditors order, then the desktop opener; programs
    // that are not found are left out.
    for (FindingEditor editor : allFindingEditors)
        if (auto launcher = registry.launcher(editor)) out.push_back(*launcher);
    if (auto opener = registry.findOnPath(kDesktopOpener)) out.push_back(*opener);
    return out;
}

}  // namespace qevkit
