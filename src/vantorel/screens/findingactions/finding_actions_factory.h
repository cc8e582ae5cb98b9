#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/actions/finding_action_row.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"

class QWidget;

namespace qevkit {
struct QevReview;
}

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
    std::shared_ptr<qevkit::CopyPasteboard> pasteboard;
};

// The action row of one finding: `root` is the review's project root,
// `texts` its copy texts; `editors` none offers the installed editors.
FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const std::string& root,
                                           qevkit::FindingRowTexts texts, const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors = {},
                                           QWidget* parent = nullptr);

// The action row of one finding of a review: its texts from the finding
// copy texts (the sidecar `plain` gives is read at each press) and its root
// the review's project root.
FindingCopyActions* makeFindingCopyActions(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                                           std::function<qevkit::QevPlainExplanation::Loaded()> plain,
                                           const FindingActionsHost& host,
                                           const std::optional<std::vector<qevkit::FindingEditor>>& editors = {},
                                           QWidget* parent = nullptr);

}  // namespace vantorel
