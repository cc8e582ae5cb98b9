#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/actions/finding_action_row.h"

class QWidget;

namespace vantorel {

class FindingCopyActions;
class FindingOpening;

// What every finding's action row on one screen shares.
struct FindingActionsHost {
    // Opens files (editors, plans); none leaves the open menu out.
    FindingOpening* opening = nullptr;
    // The review console's lane composer; none leaves the lane button out.
    qevkit::SendToLane sendToLane;
    // Where copies go; none: the desktop clipboard.
    std::function<void(const std::string& text)> pasteboard;
};

// The action row of one finding: `root` is the review's project root,
// `texts` its copy texts; `editors` none offers the installed editors.
FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const std::string& root,
                                           qevkit::FindingRowTexts texts, const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors = {},
                                           QWidget* parent = nullptr);

}  // namespace vantorel
