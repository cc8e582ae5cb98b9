#pragma once
#include <QObject>
#include <optional>
#include <string>

namespace vantorel {

// The last data export's outcome as the user reads it (`lastExportNote`,
// `lastExportFailed`): written, cancelled or failed with the reason.
class ExportState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<std::string>& lastExportNote() const { return note_; }
    bool lastExportFailed() const { return failed_; }
    void setOutcome(std::optional<std::string> note, bool failed);

signals:
    void lastExportChanged();

private:
    std::optional<std::string> note_;
    bool failed_ = false;
};

}  // namespace vantorel
