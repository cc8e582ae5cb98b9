#pragma once
#include <array>
#include <span>
#include <string>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The six kinds of data export, from the live sessions alone to the fleet
// package that bundles everything with the diagnostics report.
enum class ExportKind { live, qev, audit, kestrune, alerts, fleet };

inline constexpr EnumName<ExportKind> kExportKindNames[] = {
    {ExportKind::live, "live"},         {ExportKind::qev, "qev"},       {ExportKind::audit, "audit"},
    {ExportKind::kestrune, "kestrune"}, {ExportKind::alerts, "alerts"}, {ExportKind::fleet, "fleet"},
};
constexpr std::span<const EnumName<ExportKind>> enumNames(ExportKind) { return kExportKindNames; }
static_assert(isNameTable(kExportKindNames));
inline constexpr std::array<ExportKind, 6> allExportKinds = valuesOf(kExportKindNames);

// Looked up on every call, so a language switch shows at once.
std::string exportTitle(ExportKind kind);
// What an export of the kind holds, in a sentence.
std::string honestyNote(ExportKind kind);

}  // namespace qevkit
