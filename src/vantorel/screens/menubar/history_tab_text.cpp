/*
 * Picks one localized sentence for the history tab from the archive's load state and its stats. An
 * error or a load in progress takes precedence; otherwise the stats decide.
 */
#include "vantorel/screens/menubar/history_tab_text.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

std::string historyTabText(const qevkit::LoadState& state, const std::optional<qevkit::history::KestruneStats>& stats) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    switch (state.kind) {
        case qevkit::LoadState::Kind::error: return l10n.t("vl.menubar.kestruneNotRead", {{"reason", state.errorText}});
        case qevkit::LoadState::Kind::loading: return l10n.t("vl.menubar.kestruneReading");
        // Idle and ready fall through. With no stats yet, the tab says nothing has been read;
        // otherwise it gives the exchange and project counts as decimal strings.
        case qevkit::LoadState::Kind::idle:
        case qevkit::LoadState::Kind::ready: break;
    }
    if (!stats) return l10n.t("vl.menubar.kestruneNotReadYet");
    return l10n.t("vl.menubar.kestruneArchiveRead",
                  {{"exchanges", std::to_string(stats->exchanges)}, {"projects", std::to_string(stats->projects)}});
}

}  // namespace vantorel
