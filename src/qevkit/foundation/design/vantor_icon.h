#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The kit's closed set of icons, each naming one symbol. `continue` and
// `export` are C++ keywords, so those two cases carry a trailing underscore;
// their raw values are the plain words.
enum class VantorIcon {
    crew,
    oracle,
    ivu,
    hear,
    stop,
    owner,
    team,
    org,
    findings,
    bylaw,
    decisions,
    projects,
    settings,
    refresh,
    open,
    copy,
    reveal,
    add,
    remove,
    export_,
    reroll,
    continue_,
    back,
    voice,
    voiceMissing,
    selected,
    company,
    dismiss,
    rename,
    info,
    profile,
    ides,
    trust,
    review,
    overview,
    clock,
    mic,
};

inline constexpr EnumName<VantorIcon> kVantorIconNames[] = {
    {VantorIcon::crew, "crew"},
    {VantorIcon::oracle, "oracle"},
    {VantorIcon::ivu, "ivu"},
    {VantorIcon::hear, "hear"},
    {VantorIcon::stop, "stop"},
    {VantorIcon::owner, "owner"},
    {VantorIcon::team, "team"},
    {VantorIcon::org, "org"},
    {VantorIcon::findings, "findings"},
    {VantorIcon::bylaw, "bylaw"},
    {VantorIcon::decisions, "decisions"},
    {VantorIcon::projects, "projects"},
    {VantorIcon::settings, "settings"},
    {VantorIcon::refresh, "refresh"},
    {VantorIcon::open, "open"},
    {VantorIcon::copy, "copy"},
    {VantorIcon::reveal, "reveal"},
    {VantorIcon::add, "add"},
    {VantorIcon::remove, "remove"},
    {VantorIcon::export_, "export"},
    {VantorIcon::reroll, "reroll"},
    {VantorIcon::continue_, "continue"},
    {VantorIcon::back, "back"},
    {VantorIcon::voice, "voice"},
    {VantorIcon::voiceMissing, "voiceMissing"},
    {VantorIcon::selected, "selected"},
    {VantorIcon::company, "company"},
    {VantorIcon::dismiss, "dismiss"},
    {VantorIcon::rename, "rename"},
    {VantorIcon::info, "info"},
    {VantorIcon::profile, "profile"},
    {VantorIcon::ides, "ides"},
    {VantorIcon::trust, "trust"},
    {VantorIcon::review, "review"},
    {VantorIcon::overview, "overview"},
    {VantorIcon::clock, "clock"},
    {VantorIcon::mic, "mic"},
};
constexpr std::span<const EnumName<VantorIcon>> enumNames(VantorIcon) { return kVantorIconNames; }
static_assert(isNameTable(kVantorIconNames));

std::span<const VantorIcon> allVantorIcons();
std::string_view symbolName(VantorIcon icon);

struct VantorIconMetrics {
    VantorIconMetrics() = delete;
    // Opacity of an icon's second layer relative to its first.
    static constexpr double secondaryOpacity = 0.35;
    // The symbol's font size as a share of its box.
    static constexpr double glyphScale = 0.82;
};

}  // namespace qevkit
