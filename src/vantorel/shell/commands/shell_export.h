#pragma once
#include <array>
#include <string>
#include <string_view>

namespace vantorel {

// What the Export submenu can write.
enum class ExportKind { live, qev, audit, kestrune, alerts, fleet };
inline constexpr std::array<ExportKind, 6> allExportKinds{ExportKind::live,     ExportKind::qev,    ExportKind::audit,
                                                          ExportKind::kestrune, ExportKind::alerts, ExportKind::fleet};
std::string_view shortId(ExportKind kind);
std::string exportTitle(ExportKind kind);
// What an export of the kind holds, in a sentence.
std::string honestyNote(ExportKind kind);

// One entry of the Export submenu.
struct ShellExport {
    ExportKind kind = ExportKind::live;
    bool includesArchiveBodies = false;

    bool operator==(const ShellExport&) const = default;
    // "<short id>-full" or "<short id>-meta".
    std::string id() const;
    std::string title() const;
    std::string tooltip() const;
};

}  // namespace vantorel
