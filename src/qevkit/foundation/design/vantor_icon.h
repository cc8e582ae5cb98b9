#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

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

std::span<const VantorIcon> allVantorIcons();
std::string_view rawValue(VantorIcon icon);
// Exact, case-sensitive match of the raw values.
std::optional<VantorIcon> vantorIconFromRawValue(std::string_view raw);
std::string_view symbolName(VantorIcon icon);

struct VantorIconMetrics {
    VantorIconMetrics() = delete;
    // Opacity of an icon's second layer relative to its first.
    static constexpr double secondaryOpacity = 0.35;
    // The symbol's font size as a share of its box.
    static constexpr double glyphScale = 0.82;
};

}  // namespace qevkit
