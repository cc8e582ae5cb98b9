/*
 * Works out the tools menu's state from one board and one set of filters in a single pass. It
 * covers whether a run can start, an optional project run item, the acknowledge-all targets and
 * wording, the posture score and the pane list.
 */
#include "qevkit/review/console/tools_menu_model.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/console/console_record.h"

namespace qevkit {

ToolsMenuModel ToolsMenuModel::make(const SeatBoard& board, const ConsoleFilters& filters, bool runInFlight,
                                    std::optional<std::vector<std::string>> lanes,
                                    std::optional<std::string> runBlocked) {
    const L10n& l10n = L10n::shared();
    ToolsMenuModel model;
    // A block reason disables running even when no run is in flight; it is tested before it is
    // moved into the model.
    model.runEnabled = !runInFlight && !runBlocked;
    model.runBlocked = std::move(runBlocked);
    // Only a non-empty project filter that is not a "name:" key gets a run title and a root.
    if (!filters.projectFilter.empty() && !filters.projectFilter.starts_with("name:")) {
        model.projectRunTitle = l10n.t("vl.qev.run", {{"arg1", shortProjectTitle(filters.projectFilter)}});
        model.projectRoot = filters.projectFilter;
    }
    const auto seat = filters.selectedSeat();
    model.ackTargets = qevkit::ackTargets(board, seat);
    if (seat) {
        model.ackTitle = l10n.t("vl.qev.ackAllReviewsShown");
        model.ackHelp =
            l10n.t("vl.qev.acknowledgesEveryReviewBehindS", {{"displayName", std::string(displayName(*seat))}});
    } else {
        model.ackTitle = l10n.t("vl.qev.ackAll");
        model.ackHelp = l10n.t("vl.qev.acknowledgesEveryReviewShown");
    }
    model.postureScore = board.postureScore();
    for (ConsolePane pane : kAllConsolePanes)
        if (pane != ConsolePane::queue) model.paneItems.push_back(pane);
    model.lanes = std::move(lanes);
    return model;
}

}  // namespace qevkit
