/*
 * Pairs each icon with the symbol it is drawn from, and derives the list of all icons from that
 * same table at compile time. allVantorIcons returns the icons in table order; symbolName finds an
 * icon's symbol by scanning the rows.
 */
#include "qevkit/foundation/design/vantor_icon.h"

namespace qevkit {
namespace {

struct IconRow {
    VantorIcon icon;
    std::string_view symbol;
};

// One row per icon, in the enum's declaration order, which kAll and so allVantorIcons take on; a
// new icon needs a row here as well as in kVantorIconNames.
constexpr IconRow kIconRows[] = {
    {VantorIcon::crew, "person.3.fill"},
    {VantorIcon::oracle, "sparkles"},
    {VantorIcon::ivu, "waveform.circle.fill"},
    {VantorIcon::hear, "play.circle.fill"},
    {VantorIcon::stop, "stop.circle.fill"},
    {VantorIcon::owner, "person.crop.circle.badge.checkmark"},
    {VantorIcon::team, "person.2.fill"},
    {VantorIcon::org, "point.3.connected.trianglepath.dotted"},
    {VantorIcon::findings, "doc.text.magnifyingglass"},
    {VantorIcon::bylaw, "building.columns.fill"},
    {VantorIcon::decisions, "arrow.triangle.branch"},
    {VantorIcon::projects, "folder.fill"},
    {VantorIcon::settings, "gearshape.fill"},
    {VantorIcon::refresh, "arrow.clockwise"},
    {VantorIcon::open, "arrow.up.forward.square"},
    {VantorIcon::copy, "doc.on.doc.fill"},
    {VantorIcon::reveal, "eye.fill"},
    {VantorIcon::add, "plus.circle.fill"},
    {VantorIcon::remove, "minus.circle.fill"},
    {VantorIcon::export_, "square.and.arrow.up"},
    {VantorIcon::reroll, "dice.fill"},
    {VantorIcon::continue_, "arrow.right.circle.fill"},
    {VantorIcon::back, "chevron.left"},
    {VantorIcon::voice, "speaker.wave.2.fill"},
    {VantorIcon::voiceMissing, "speaker.slash.fill"},
    {VantorIcon::selected, "checkmark.circle.fill"},
    {VantorIcon::company, "building.2.fill"},
    {VantorIcon::dismiss, "xmark"},
    {VantorIcon::rename, "pencil"},
    {VantorIcon::info, "info.circle.fill"},
    {VantorIcon::profile, "person.crop.circle.fill"},
    {VantorIcon::ides, "chevron.left.forwardslash.chevron.right"},
    {VantorIcon::trust, "lock.shield.fill"},
    {VantorIcon::review, "text.magnifyingglass"},
    {VantorIcon::overview, "square.grid.2x2.fill"},
    {VantorIcon::clock, "clock.fill"},
    {VantorIcon::mic, "mic.fill"},
};

constexpr auto kAll = [] {
    std::array<VantorIcon, std::size(kIconRows)> all{};
    for (std::size_t i = 0; i < std::size(kIconRows); ++i) all[i] = kIconRows[i].icon;
    return all;
}();

// Only the counts of the two tables are compared, so this catches a row left out when an icon is
// added, but not a duplicated or reordered row.
static_assert(std::size(kIconRows) == std::size(kVantorIconNames));

}  // namespace

std::span<const VantorIcon> allVantorIcons() { return kAll; }

std::string_view symbolName(VantorIcon icon) {
    for (const IconRow& row : kIconRows)
        if (row.icon == icon) return row.symbol;
    // An icon without a row falls back to the first row's symbol, so the result is never empty.
    return kIconRows[0].symbol;
}

}  // namespace qevkit
