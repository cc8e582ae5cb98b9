/*
 * Chooses what the radar screen body shows and supplies its placeholder wording.
 * RadarContent::choose maps an open error or the screen state to a card with a symbol name, text,
 * busy flag and skeleton kind. RadarSkeletonTexts::of then gives that skeleton's words.
 * radarSetAsideLine words a set-aside index, and radarPicked narrows a filter after a pick in a
 * chart. All texts come from the localised lookup through screenText.
 */
#include "qevkit/radar/views/radar_screen_model.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/radar/views/radar_words.h"

namespace qevkit {

namespace {

std::string screenText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

}  // namespace

RadarContent RadarContent::choose(const std::optional<std::string>& openError, const RadarScreenState& state,
                                  long long indexTotal) {
    using K = RadarScreenState::Kind;
    // An open error wins over any state. It gives a card with no skeleton, so the skeleton is
    // never drawn behind it.
    if (openError)
        return {Kind::cannotOpen, "exclamationmark.triangle",
                screenText("qev.radar.state.cannotOpen", {{"error", *openError}}), false, std::nullopt};
    switch (state.kind) {
        // Loading is the only case with busy set, and it has no symbol because the spinner takes
        // its place.
        case K::loading:
            return {Kind::loading, std::nullopt, screenText("qev.radar.state.loading"), true,
                    RadarSkeletonKind::loading};
        case K::empty:
            return {Kind::empty, "tray", screenText("qev.radar.state.empty"), false, RadarSkeletonKind::unread};
        case K::notMeasured:
            return {Kind::notMeasured, "circle.slash",
                    screenText("qev.radar.state.notMeasured",
                               {{"count", RadarWords::count(static_cast<long long>(state.notMeasuredCount))}}),
                    false, RadarSkeletonKind::unread};
        case K::noResults:
            return {Kind::noResults, "magnifyingglass",
                    screenText("qev.radar.state.noResults", {{"total", RadarWords::count(indexTotal)}}), false,
                    RadarSkeletonKind::noMatch};
        // Results need no card, so the text is empty and there is no skeleton. An enum value
        // outside these cases falls through to a default-built content.
        case K::results: return {Kind::results, std::nullopt, {}, false, std::nullopt};
    }
    return {};
}

std::optional<std::string> radarSetAsideLine(const std::optional<RadarIndex::SetAside>& aside) {
    if (!aside) return std::nullopt;
    // Only the unknown-version case names the version, which is taken from detail. Every other
    // reason gets the spoiled wording with the file alone.
    if (aside->why == RadarIndex::SetAside::Why::unknownVersion)
        return screenText("qev.radar.indexSetAside.unknownVersion", {{"version", aside->detail}, {"file", aside->file}});
    return screenText("qev.radar.indexSetAside.spoiled", {{"file", aside->file}});
}

RadarSkeletonTexts RadarSkeletonTexts::of(RadarSkeletonKind kind) {
    switch (kind) {
        case RadarSkeletonKind::loading:
            return {"\xE2\x80\x94", screenText("qev.radar.skeleton.counting"), screenText("qev.radar.skeleton.reading"),
                    screenText("qev.radar.skeleton.pulseReading"), screenText("qev.radar.skeleton.heatReading")};
        case RadarSkeletonKind::unread:
            return {"\xE2\x80\x94", screenText("qev.radar.skeleton.notMeasuredYet"),
                    screenText("qev.radar.skeleton.nothingYet"), screenText("qev.radar.skeleton.pulseUnread"),
                    screenText("qev.radar.skeleton.heatUnread")};
        case RadarSkeletonKind::noMatch:
            // Only the no-match skeleton shows a real count, a zero in the active language's
            // digits. The other two show the fixed placeholder.
            return {RadarWords::count(0), screenText("qev.radar.skeleton.matchingSearch"),
                    screenText("qev.radar.skeleton.nothingMatches"), screenText("qev.radar.skeleton.pulseNoMatch"),
                    screenText("qev.radar.skeleton.heatNoMatch")};
    }
    return {};
}

RadarFilter radarPicked(RadarFilter filter, const std::string& category, const std::optional<std::string>& project) {
    // The filter arrives by value, so the caller's copy stays as it was. Categories are replaced
    // by the single pick rather than added to.
    filter.categories = {category};
    // Without a project, any project filter already set is kept, not cleared.
    if (project) filter.projects = {*project};
    return filter;
}

}  // namespace qevkit
