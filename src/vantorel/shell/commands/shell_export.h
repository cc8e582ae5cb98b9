#pragma once
#include <string>
#include <string_view>

#include "qevkit/export/payload/export_kind.h"

namespace vantorel {

// What the Export submenu can write: the data export's kinds.
using qevkit::allExportKinds;
using qevkit::ExportKind;
using qevkit::exportTitle;
using qevkit::honestyNote;
std::string_view shortId(ExportKind kind);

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
