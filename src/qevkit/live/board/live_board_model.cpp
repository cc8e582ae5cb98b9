/*
 * Turns the published live sessions and the scan's unreadable roots into a board that is ready to
 * draw. make counts the active sessions and their distinct surfaces for the summary line, then
 * picks one of three content states, calling row for each session when there are any.
 */
#include "qevkit/live/board/live_board_model.h"

#include <set>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/live/board/live_scan_narration.h"

namespace qevkit {

namespace {

// Scales both the light and the dark alpha, so a token at alpha 1 becomes 0.5 in either
// appearance.
ColorToken withOpacity(ColorToken token, double opacity) {
    token.light.alpha *= opacity;
    token.dark.alpha *= opacity;
    return token;
}

}  // namespace

LiveBoardRow LiveBoardModel::row(const LiveSession& s, TimePoint now) {
    LiveBoardRow r;
    r.id = s.id;
    r.isActive = s.isActive;
    r.dotColor = s.isActive ? Theme::signal : withOpacity(SystemColor::gray, 0.5);
    r.project = s.project;
    r.surface = s.surface;
    r.surfaceColor = Theme::surfaceColor(s.surface);
    // Both "" and "-" leave the branch unset, so the view shows no branch rather than a dash.
    if (!s.branch.empty() && s.branch != "-") r.branch = s.branch;
    r.age = Theme::relative(s.lastActivity, now);
    r.agePrimary = s.isActive;
    r.sessionShort = s.sessionShort;
    if (s.isActive) {
        r.dirtyWord = liveSessionDirtyWord(s);
        // An unmeasured dirty state takes precedence over the count; otherwise zero touched files
        // is shown in secondary and one or more in the beacon colour.
        r.dirtyColor = s.dirtyUnmeasured    ? StateColor::unverified
                       : s.filesTouched < 1 ? SystemColor::secondaryLabel
                                            : Theme::beacon;
    }
    r.cwd = s.cwd;
    return r;
}

LiveBoardModel LiveBoardModel::make(const std::vector<LiveSession>& sessions,
                                    const std::vector<LiveScanReport::UnreadableRoot>& unreadableRoots,
                                    LiveLoadState state, TimePoint now) {
    const auto& l10n = L10n::shared();
    std::int64_t active = 0;
    std::set<std::string> surfaces;
    for (const auto& s : sessions) {
        if (!s.isActive) continue;
        ++active;
        surfaces.insert(s.surface);
    }

    LiveBoardModel m;
    m.activePhrase = LiveScanNarration::activeCount(active, unreadableRoots);
    m.modelsText = l10n.plural("vl.live.models", static_cast<std::int64_t>(surfaces.size()));
    m.scopeWord = l10n.t(unreadableRoots.empty() ? "vl.app.localSurfaces" : "vl.app.partialView");
    if (auto note = LiveScanNarration::unreadableNote(unreadableRoots))
        m.unreadableNote = Note{"eye.slash", *note, Theme::beacon};

    // The scanning note shows only while loading with nothing published yet; sessions already
    // published stay on screen during a reload, and error or idle with no sessions fall through to
    // the empty note.
    if (state == LiveLoadState::loading && sessions.empty()) {
        m.content = Content::scanning;
        m.placeholder = Note{"hourglass", l10n.t("vl.menubar.liveView.scanning"), SystemColor::secondaryLabel};
    } else if (!sessions.empty()) {
        m.content = Content::sessions;
        for (const auto& s : sessions) m.rows.push_back(row(s, now));
    } else {
        auto empty = LiveScanNarration::emptyBoard(unreadableRoots);
        m.content = Content::empty;
        m.placeholder = Note{empty.icon, empty.text, SystemColor::secondaryLabel};
    }
    return m;
}

}  // namespace qevkit
