#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/loadstate/load_state.h"

namespace qevkit::history {

// The tray popover's history list: a note over nothing, loading over
// nothing, an error (even over rows), nothing listed, or the list.
struct HistoryListContent {
    enum class Kind { note, loading, error, nothing, list };
    Kind kind = Kind::list;
    std::string icon;
    std::string text;
    ColorToken tint;

    static HistoryListContent choose(const LoadState& state, std::size_t exchanges,
                                     const std::optional<std::string>& note);
};

}  // namespace qevkit::history
