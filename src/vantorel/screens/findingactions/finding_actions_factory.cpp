#include "vantorel/screens/findingactions/finding_actions_factory.h"

#include <QClipboard>
#include <QGuiApplication>

#include "vantorel/screens/findingactions/finding_copy_actions.h"
#include "vantorel/services/opening/finding_opening.h"

namespace vantorel {

FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const std::string& root,
                                           qevkit::FindingRowTexts texts, const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors,
                                           QWidget* parent) {
    std::vector<qevkit::FindingEditor> offered;
    if (host.opening) offered = editors ? *editors : host.opening->installedEditors();
    auto pasteboard = host.pasteboard ? host.pasteboard : [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
    qevkit::FindingActionRow row(item, root, std::move(texts), host.sendToLane, std::move(offered),
                                 std::move(pasteboard));
    FindingOpening* opening = host.opening;
    return new FindingCopyActions(
        std::move(row),
        [opening](const qevkit::FindingOpenPlan& plan) {
            if (opening) opening->perform(plan);
        },
        parent);
}

}  // namespace vantorel
