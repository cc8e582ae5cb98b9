#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/usage/spend/codexbar_usage.h"

namespace qevkit {

// One reading of the outside usage tool: its providers with the time the
// reading began, the reason it gave no readable report, or no tool at all.
struct SpendSnapshot {
    enum class Kind { failed, loaded, notInstalled };
    Kind kind = Kind::notInstalled;
    std::string reason;                       // for `failed`
    std::vector<CodexBarProvider> providers;  // for `loaded`, in report order
    TimePoint fetchedAt{};                    // for `loaded`
    bool operator==(const SpendSnapshot&) const = default;

    static SpendSnapshot failed(std::string reason) { return {Kind::failed, std::move(reason), {}, {}}; }
    static SpendSnapshot loaded(std::vector<CodexBarProvider> providers, TimePoint fetchedAt) {
        return {Kind::loaded, {}, std::move(providers), fetchedAt};
    }
    static SpendSnapshot notInstalled() { return {}; }

    // Whether `next` says the same as `current`: two loaded readings with
    // equal providers whatever their times, else equal snapshots; nothing
    // held yet is never the same.
    static bool sameContent(const std::optional<SpendSnapshot>& current, const SpendSnapshot& next) {
        if (!current) return false;
        if (current->kind == Kind::loaded && next.kind == Kind::loaded) return current->providers == next.providers;
        return *current == next;
    }
};

}  // namespace qevkit
