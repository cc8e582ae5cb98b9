#include "qevkit/foundation/design/vantor_icon.h"

namespace qevkit {
namespace {

struct IconRow {
    VantorIcon icon;
    std::string_view raw;
    std::string_view symbol;
};

constexpr IconRow kIcons[] = {
    {VantorIcon::crew, "crew", "person.3.fill"},
    {VantorIcon::oracle, "oracle", "sparkles"},
    {VantorIcon::ivu, "ivu", "waveform.circle.fill"},
    {VantorIcon::hear, "hear", "play.circle.fill"},
    {VantorIcon::stop, "stop", "stop.circle.fill"},
    {VantorIcon::owner, "owner", "person.crop.circle.badge.checkmark"},
    {VantorIcon::team, "team", "person.2.fill"},
    {VantorIcon::org, "org", "point.3.connected.trianglepath.dotted"},
    {VantorIcon::findings, "findings", "doc.text.magnifyingglass"},
    {VantorIcon::bylaw, "bylaw", "building.columns.fill"},
    {VantorIcon::decisions, "decisions", "arrow.triangle.branch"},
    {VantorIcon::projects, "projects", "folder.fill"},
    {VantorIcon::settings, "settings", "gearshape.fill"},
    {VantorIcon::refresh, "refresh", "arrow.clockwise"},
    {VantorIcon::open, "open", "arrow.up.forward.square"},
    {VantorIcon::copy, "copy", "doc.on.doc.fill"},
    {VantorIcon::reveal, "reveal", "eye.fill"},
    {VantorIcon::add, "add", "plus.circle.fill"},
    {VantorIcon::remove, "remove", "minus.circle.fill"},
    {VantorIcon::export_, "export", "square.and.arrow.up"},
    {VantorIcon::reroll, "reroll", "dice.fill"},
    {VantorIcon::continue_, "continue", "arrow.right.circle.fill"},
    {VantorIcon::back, "back", "chevron.left"},
    {VantorIcon::voice, "voice", "speaker.wave.2.fill"},
    {VantorIcon::voiceMissing, "voiceMissing", "speaker.slash.fill"},
    {VantorIcon::selected, "selected", "checkmark.circle.fill"},
    {VantorIcon::company, "company", "building.2.fill"},
    {VantorIcon::dismiss, "dismiss", "xmark"},
    {VantorIcon::rename, "rename", "pencil"},
    {VantorIcon::info, "info", "info.circle.fill"},
    {VantorIcon::profile, "profile", "person.crop.circle.fill"},
    {VantorIcon::ides, "ides", "chevron.left.forwardslash.chevron.right"},
    {VantorIcon::trust, "trust", "lock.shield.fill"},
    {VantorIcon::review, "review", "text.magnifyingglass"},
    {VantorIcon::overview, "overview", "square.grid.2x2.fill"},
    {VantorIcon::clock, "clock", "clock.fill"},
    {VantorIcon::mic, "mic", "mic.fill"},
};

constexpr auto kAll = [] {
    std::array<VantorIcon, std::size(kIcons)> all{};
    for (std::size_t i = 0; i < std::size(kIcons); ++i) all[i] = kIcons[i].icon;
    return all;
}();

const IconRow& rowOf(VantorIcon icon) {
    for (const IconRow& row : kIcons)
        if (row.icon == icon) return row;
    return kIcons[0];
}

}  // namespace

std::span<const VantorIcon> allVantorIcons() { return kAll; }

std::string_view rawValue(VantorIcon icon) { return rowOf(icon).raw; }

std::optional<VantorIcon> vantorIconFromRawValue(std::string_view raw) {
    for (const IconRow& row : kIcons)
        if (row.raw == raw) return row.icon;
    return std::nullopt;
}

std::string_view symbolName(VantorIcon icon) { return rowOf(icon).symbol; }

}  // namespace qevkit
