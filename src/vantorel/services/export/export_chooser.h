#pragma once
#include <optional>
#include <string>

namespace vantorel {

// Where the user wants an export written: the file chooser's part of an
// export, so tests can answer it without a dialog.
class ExportChooser {
public:
    struct Request {
        std::string title;        // "Export Findings"
        std::string fileName;     // proposed in the name field
        std::string message;      // what the export holds
        std::string startFolder;  // empty: the chooser's own default
    };
    virtual ~ExportChooser() = default;
    // The chosen absolute path; none when the user cancelled.
    virtual std::optional<std::string> choose(const Request& request) = 0;
};

// Qt's save dialog, modal, JSON only. Where the desktop offers a file
// chooser portal, Qt's platform theme uses it; elsewhere Qt's own dialog.
class FileDialogExportChooser final : public ExportChooser {
public:
    std::optional<std::string> choose(const Request& request) override;
};

}  // namespace vantorel
