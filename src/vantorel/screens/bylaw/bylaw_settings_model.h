#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

// The bylaw tab of the settings window without its widgets: the layers in
// force, the auto-repair and drift-alert switches, the targets with their
// reach, the crew row and the repair. Every switch commits its one field at
// once; the pane never holds a pending edit.
class BylawSettingsModel {
public:
    struct Parts {
        qevkit::BylawService::DocumentStore store;
        qevkit::Defaults& defaults;  // `bylawDriftAlerts`
        std::function<qevkit::BylawCrew()> crew;
        std::function<void(const qevkit::BylawReachSnapshot&)> publish;
    };
    explicit BylawSettingsModel(Parts parts) : parts_(std::move(parts)) {}

    const std::optional<qevkit::BylawDocument>& doc() const { return doc_; }
    const qevkit::BylawReachSnapshot& reach() const { return reach_; }
    const std::optional<std::string>& note() const { return note_; }
    bool driftAlertsOn() const;
    const std::optional<qevkit::BylawService::CrewFileReport>& crewReport() const { return crewReport_; }

    // Reads the document, the crew, the reach and the crew report; writes nothing.
    void appear();
    void setAutoRepair(bool on);
    void setTargetEnabled(qevkit::BylawInstallTarget target, bool on);
    void setDriftAlerts(bool on);
    void setIncludeCrew(bool on);
    void applyCrew();
    void repair();

    // A target's path as its row shows it: the home folder written "~", so
    // the file's own name is what the narrow column wraps.
    std::string shownPath(const std::string& path) const;
    // "{{title}} · v{{version}} · hash {{hash}}" of the device.
    std::string deviceLine() const;
    std::optional<std::string> crewLine() const;
    static qevkit::ColorToken chipColor(const qevkit::BylawReachRow& row);

private:
    void commitOne(const std::function<void(qevkit::BylawDocument&)>& change);
    void capture();

    Parts parts_;
    std::optional<qevkit::BylawDocument> doc_;
    qevkit::BylawReachSnapshot reach_;
    std::optional<std::string> note_;
    qevkit::BylawCrew crew_;
    std::optional<qevkit::BylawService::CrewFileReport> crewReport_;
};

// The crew on duty from the crew file in the support folder: every seat of a
// readable crew, nobody when it is absent or unreadable; read at each call.
std::function<qevkit::BylawCrew()> crewOnDutyFrom(const std::string& supportFolder);

// Where the crew block stands, in one or a few sentences.
namespace CrewBylawStatusLine {
std::optional<std::string> text(const std::optional<qevkit::CrewBylawBlock::Outcome>& outcome,
                                const std::optional<qevkit::BylawService::CrewFileReport>& report,
                                const std::function<std::string(const std::string& seatId)>& seatName);
std::string tools(const std::vector<qevkit::BylawService::CrewFileReport::Entry>& entries);
std::string withStaleBlock(std::string line, const std::optional<qevkit::BylawService::CrewFileReport>& report);
}  // namespace CrewBylawStatusLine

}  // namespace vantorel
