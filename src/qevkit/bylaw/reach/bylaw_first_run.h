/*
 * Declares the values the bylaw screen derives from a reach snapshot: one next action and one
 * first-run card, each built by its static resolve, plus a name table for the card's kinds.
 */
#pragma once
#include <optional>
#include <string>

#include "qevkit/bylaw/reach/bylaw_reach.h"

namespace qevkit {

// The one next step the bylaw screen offers for a reach snapshot.
struct BylawPrimaryAction {
    enum class Kind { install, repair, verify, edit };
    Kind kind = Kind::verify;
    std::string title;
    std::optional<std::string> secondaryTitle;
    bool operator==(const BylawPrimaryAction&) const = default;

    // Reads only the snapshot and the shared L10n strings, so equal snapshots give equal actions
    // under the same language.
    static BylawPrimaryAction resolve(const BylawReachSnapshot& reach);
};

// Where the user stands, for the reach pane's first-run card.
struct BylawFirstRun {
    enum class Kind { checking, noVendors, neverInstalled, drifted, holding };
    Kind kind = Kind::checking;
    std::string title;
    std::string bodyText;
    std::string primaryTitle;
    std::optional<std::string> secondaryTitle;
    bool operator==(const BylawFirstRun&) const = default;

    static BylawFirstRun resolve(const BylawReachSnapshot& reach);
};

// Names for each card kind, found through the enumNames overload below; the static_assert fails
// the build if isNameTable rejects this table.
inline constexpr EnumName<BylawFirstRun::Kind> kBylawFirstRunKindNames[] = {
    {BylawFirstRun::Kind::checking, "checking"},
    {BylawFirstRun::Kind::noVendors, "noVendors"},
    {BylawFirstRun::Kind::neverInstalled, "neverInstalled"},
    {BylawFirstRun::Kind::drifted, "drifted"},
    {BylawFirstRun::Kind::holding, "holding"},
};
constexpr std::span<const EnumName<BylawFirstRun::Kind>> enumNames(BylawFirstRun::Kind) {
    return kBylawFirstRunKindNames;
}
static_assert(isNameTable(kBylawFirstRunKindNames));

}  // namespace qevkit
