#pragma once
#include <chrono>
#include <optional>
#include <string_view>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/voice/host/ivu_host_session.h"

namespace ivukit {

// The fleet's honest state as the assistant shows it: that of the first
// watched project of the sheet; never opened without one, or when its state
// is not known.
HonestKind fleetKindOf(const IvuFactSheet& sheet);

// The key of the words naming who speaks for the assistant when this process
// does not: none while it does; "not measured" without a known holder
// (an unreadable lease); another copy of this application; any other holder.
std::optional<std::string_view> hostElsewhereKey(const IvuHostSession::Role& role);

// How often the console looks again: the host role every tick, the fleet
// every twelfth tick of the loop (the first tick, at start, is not counted).
class IvuConsoleCadence {
public:
    static constexpr std::chrono::seconds tick{5};
    static constexpr int fleetEvery = 12;
    // Counts one pass of the loop; true when the fleet is due on it.
    bool countPass() { return ++passes_ % fleetEvery == 0; }
    int passes() const { return passes_; }

private:
    int passes_ = 0;
};

}  // namespace ivukit
