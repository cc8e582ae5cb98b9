/*
 * Builds a finding's action row widget from the services a screen's host shares. The first
 * overload turns the host's opening service, editors and pasteboard into a FindingActionRow and
 * wraps it in a FindingCopyActions whose open callback forwards plans to the opening service. The
 * second overload takes the finding's full texts and project root from the whole review, then
 * calls the first.
 */
#include "vantorel/screens/findingactions/finding_actions_factory.h"

#include "qevkit/findings/actions/finding_row_texts.h"
#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "vantorel/screens/findingactions/finding_copy_actions.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/services/pasteboard/system_pasteboard.h"

namespace vantorel {

FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const std::string& root,
                                           qevkit::FindingRowTexts texts, const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors,
                                           QWidget* parent) {
    std::vector<qevkit::FindingEditor> offered;
    // Without an opening service no editors are offered, even when a list is given; with one, a
    // given list wins over the installed editors.
    if (host.opening) offered = editors ? *editors : host.opening->installedEditors();
    std::shared_ptr<qevkit::CopyPasteboard> board =
        host.pasteboard ? host.pasteboard : std::make_shared<SystemPasteboard>();
    auto pasteboard = [board](const std::string& text) { board->write(text); };
    qevkit::FindingActionRow row(item, root, std::move(texts), host.sendToLane, std::move(offered),
                                 std::move(pasteboard));
    FindingOpening* opening = host.opening;
    return new FindingCopyActions(
        std::move(row),
        [opening](const qevkit::FindingOpenPlan& plan) {
            // The service is held as a raw pointer and checked only for null, so it must outlive
            // the widget.
            if (opening) opening->perform(plan);
        },
        parent);
}

FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                                           std::function<qevkit::QevPlainExplanation::Loaded()> plain,
                                           const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors,
                                           QWidget* parent) {
    // The copies carry the finding's long texts: read again from the record
    // when the cache left them out (a card that read them hands them in).
    const auto whole = qevkit::QevFindingBodies::whole(review);
    // Finds the same finding in the whole review; when nothing matches, the given item is used as
    // it is.
    const qevkit::QevFindingItem* found = qevkit::QevFindingBodies::samePlace(review, &item, *whole.review);
    const qevkit::QevFindingItem& full = found ? *found : item;
    // Root and texts both come from the whole review, not from the possibly trimmed one that was
    // passed in.
    return makeFindingCopyActions(full, qevkit::FindingCopy::readRoot(*whole.review),
                                  qevkit::findingRowTexts(full, *whole.review, std::move(plain)), host, editors,
                                  parent);
}

}  // namespace vantorel
