#include "qevkit/findings/opening/finding_opener.h"

#include "qevkit/foundation/core/lexical_path.h"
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
    fileManager_.showItems({path}, [opener, folder, &starter](bool shown) {
        if (shown || !opener || folder.empty()) return;
        ProcessRequest request;
        request.executable = *opener;
        request.arguments = {folder};
        starter.start(request);
    });
}

std::vector<std::string> FindingOpener::programs(const EditorRegistry& registry) {
    std::vector<std::string> out;
    for (FindingEditor editor : allFindingEditors)
        if (auto launcher = registry.launcher(editor)) out.push_back(*launcher);
    if (auto opener = registry.findOnPath(kDesktopOpener)) out.push_back(*opener);
    return out;
}

}  // namespace qevkit
