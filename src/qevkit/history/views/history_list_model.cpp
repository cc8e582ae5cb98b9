/*
 * Chooses which of five contents the tray popover's history list shows from the load state, the
 * number of listed exchanges and an optional note. Each choice comes with an icon name, a text and
 * a tint.
 */
#include "qevkit/history/views/history_list_model.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::history {

HistoryListContent HistoryListContent::choose(const LoadState& state, std::size_t exchanges,
                                              const std::optional<std::string>& note) {
    // Checks run in order. A note or loading only wins over an empty list, but an error shows even
    // over 5 listed exchanges.
    if (note && exchanges == 0) return {Kind::note, "exclamationmark.triangle", *note, Theme::beacon};
    if (state.kind == LoadState::Kind::loading && exchanges == 0)
        return {Kind::loading, "hourglass", L10n::shared().t("vl.menubar.kestrune.querying"),
                SystemColor::secondaryLabel};
    if (state.isError()) return {Kind::error, "exclamationmark.triangle", state.errorText, Theme::beacon};
    if (exchanges == 0)
        return {Kind::nothing, "text.magnifyingglass", L10n::shared().t("vl.menubar.kestrune.pick"),
                SystemColor::secondaryLabel};
    return {Kind::list, {}, {}, SystemColor::secondaryLabel};
}

}  // namespace qevkit::history
