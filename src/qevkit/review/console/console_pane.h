#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The panes of the review console, in menu order. The record (`queue`) is
// where the console opens; the other four are reached from its tools menu.
enum class ConsolePane { guide, queue, pipeline, heartbeat, llm };
inline constexpr EnumName<ConsolePane> kConsolePaneNames[] = {
    {ConsolePane::guide, "Guide"},         {ConsolePane::queue, "Queue"}, {ConsolePane::pipeline, "Pipeline"},
    {ConsolePane::heartbeat, "Heartbeat"}, {ConsolePane::llm, "LLM"},
};
constexpr std::span<const EnumName<ConsolePane>> enumNames(ConsolePane) { return kConsolePaneNames; }
static_assert(isNameTable(kConsolePaneNames));
inline constexpr std::array<ConsolePane, 5> kAllConsolePanes = valuesOf(kConsolePaneNames);

std::string_view titleKey(ConsolePane pane);
// Localised on every call.
std::string title(ConsolePane pane);

// The rows of the record's "Go deeper" card, in order.
enum class DeeperRow { seats, alerts, laneBus, thisMac };
inline constexpr EnumName<DeeperRow> kDeeperRowNames[] = {
    {DeeperRow::seats, "seats"},
    {DeeperRow::alerts, "alerts"},
    {DeeperRow::laneBus, "laneBus"},
    {DeeperRow::thisMac, "thisMac"},
};
constexpr std::span<const EnumName<DeeperRow>> enumNames(DeeperRow) { return kDeeperRowNames; }
static_assert(isNameTable(kDeeperRowNames));
inline constexpr std::array<DeeperRow, 4> kAllDeeperRows = valuesOf(kDeeperRowNames);

}  // namespace qevkit
