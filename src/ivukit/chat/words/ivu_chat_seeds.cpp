/*
 * Chooses the empty chat's localized greeting by hour and builds the seed question groups for the
 * whole fleet or for the project of the current subject.
 */
#include "ivukit/chat/words/ivu_chat_seeds.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuChatSeeds {

std::string greeting(int hour) {
    const char* key = "qev.ivu.chat.greeting.late";
    // The checks run in order, so any hour outside 5 to 21, including 23 or a value outside 0 to
    // 23, keeps the late greeting.
    if (hour >= 5 && hour <= 11) key = "qev.ivu.chat.greeting.morning";
    if (hour >= 12 && hour <= 16) key = "qev.ivu.chat.greeting.afternoon";
    if (hour >= 17 && hour <= 21) key = "qev.ivu.chat.greeting.evening";
    return qevkit::L10n::shared().t(key);
}

std::vector<std::string> fleet() {
    const auto& l10n = qevkit::L10n::shared();
    return {l10n.t("qev.ivu.chat.seed.lookFirst"), l10n.t("qev.ivu.chat.seed.whatsNew"),
            l10n.t("qev.ivu.chat.seed.mostSerious")};
}

Group fleetGroup() { return {qevkit::L10n::shared().t("qev.ivu.chat.aboutThisMac"), fleet()}; }

// Only a project subject or a finding subject yields a project name. Any other subject, or no
// context at all, gives no group.
std::optional<Group> about(const std::optional<IvuAskContext>& context) {
    if (!context) return std::nullopt;
    std::optional<std::string> projectName;
    if (const auto* project = std::get_if<IvuAskContext::Project>(&context->subject)) projectName = project->name;
    if (const auto* finding = std::get_if<IvuAskContext::Finding>(&context->subject)) projectName = finding->project;
    if (!projectName) return std::nullopt;
    const auto& l10n = qevkit::L10n::shared();
    const qevkit::L10nArgs name{{"name", *projectName}};
    return Group{l10n.t("qev.ivu.chat.seed.aboutProject", name),
                 {l10n.t("qev.ivu.chat.seed.status", name), l10n.t("qev.ivu.chat.seed.mostSeriousIn", name),
                  l10n.t("qev.ivu.chat.seed.latestIn", name)}};
}

}  // namespace ivukit::IvuChatSeeds
