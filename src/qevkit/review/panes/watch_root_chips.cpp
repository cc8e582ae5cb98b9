/*
 * Builds the strip of watch-root chips that filter the findings list. The first chip is the
 * all-projects chip, and each health entry then adds one chip in the given order. A chip is
 * selected by comparing standardised roots, and border() turns a chip's flags into a single
 * border.
 */
#include "qevkit/review/panes/watch_root_chips.h"

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit {

// The rules are checked in priority order, so a chip that is both selected and alerting shows the
// selected border.
WatchRootChip::Border WatchRootChip::border() const {
    if (selected) return Border::selected;
    if (alert) return Border::alert;
    if (highlightVL) return Border::highlight;
    return Border::plain;
}

std::vector<WatchRootChip> watchRootChips(const std::vector<QevRootHealth>& health, std::int64_t reviewCount,
                                          const std::string& projectFilter, const std::string& home) {
    const L10n& l = L10n::shared();
    std::vector<WatchRootChip> chips;
    WatchRootChip all;
    all.title = l.t("vl.qev.all");
    all.subtitle = l.plural("vl.qev.chip.reviews", reviewCount);
    // The all-projects chip is selected exactly when no project filter is set.
    all.selected = projectFilter.empty();
    all.help = l.t("vl.qev.showFindingsForEveryWatch");
    all.accessibilityId = "qev-root-all";
    chips.push_back(std::move(all));

    // The filter and each root pass through the same standardizedRoot with the same home, so both
    // sides are compared in one form. An empty filter never selects a root chip.
    const std::string filter = QevService::standardizedRoot(projectFilter, home);
    for (const auto& h : health) {
        WatchRootChip chip;
        chip.title = LexicalPath::lastComponent(h.root);
        chip.subtitle = h.label();
        chip.path = h.root;
        chip.root = h.root;
        chip.filterKey = QevService::standardizedRoot(h.root, home);
        chip.selected = !filter.empty() && filter == chip.filterKey;
        chip.alert = h.tone() == "alert";
        // A plain suffix test on the stored path, not a match on a whole path component.
        chip.highlightVL = h.root.ends_with("vantorel");
        // A root with an empty path gets the all-projects help text.
        chip.help = h.root.empty() ? l.t("vl.qev.showFindingsForEveryWatch")
                                   : l.t("vl.qev.filterFindingsTo", {{"title", chip.title}});
        chip.accessibilityId = "qev-root-" + chip.title;
        chips.push_back(std::move(chip));
    }
    return chips;
}

}  // namespace qevkit
