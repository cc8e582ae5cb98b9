#pragma once
#include <span>

#include "qevkit/foundation/core/name_table.h"

namespace ivukit {

// Which application shows the crew board: this one, or the sibling
// review-pipeline application. It picks the board's palette.
enum class CrewBoardHost { vantorel, qevPipeline };

inline constexpr qevkit::EnumName<CrewBoardHost> kCrewBoardHostNames[] = {{CrewBoardHost::vantorel, "vantorel"},
                                                                          {CrewBoardHost::qevPipeline, "qevPipeline"}};
constexpr std::span<const qevkit::EnumName<CrewBoardHost>> enumNames(CrewBoardHost) { return kCrewBoardHostNames; }
static_assert(qevkit::isNameTable(kCrewBoardHostNames));
inline constexpr CrewBoardHost kAllCrewBoardHosts[] = {CrewBoardHost::vantorel, CrewBoardHost::qevPipeline};

}  // namespace ivukit
