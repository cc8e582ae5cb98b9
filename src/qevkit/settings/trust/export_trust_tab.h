#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/export/payload/export_kind.h"

namespace qevkit {

// The export-and-trust tab: the diagnostics note, the export buttons and
// the fixed promises.
namespace ExportTrustTab {

// The report's lines that are not empty.
std::size_t reportLineCount(std::string_view report);
// "Copied 12 lines · secrets never included".
std::string diagnosticsNote(std::string_view report);

struct ExportButton {
    ExportKind kind;
    std::string objectId;  // "settings-export-<id>"
    std::string title;
    std::string help;
    bool operator==(const ExportButton&) const = default;
};
// Two rows of three, in the kinds' order; every button exports with the
// archive's bodies.
std::vector<std::vector<ExportButton>> exportRows();

struct TrustLine {
    std::string title;
    std::string body;
    bool operator==(const TrustLine&) const = default;
};
const std::vector<std::pair<const char*, const char*>>& trustKeys();
std::vector<TrustLine> trustLines();
// The trust section's overline, a fixed text.
inline constexpr const char* trustOverline = "Trust · about";

}  // namespace ExportTrustTab

}  // namespace qevkit
