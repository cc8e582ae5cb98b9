#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/connectors/connectortest/connector_test.h"
#include "qevkit/connectors/doctor/connector_doctor.h"

namespace vantorel {

// The IDEs pane's state and what it shows, without widgets: the doctor's
// rows (absent until the first read), the installer's registrations
// (absent until it answered), the tests run since the pane came on screen.
struct IDEsPaneModel {
    // The sheet on screen and the row it is about.
    struct Sheet {
        enum class Kind { connect, disconnect, installExtension };
        Kind kind;
        qevkit::IDEConnectorRow row;
        // "connect-<id>", "disconnect-<id>", "extension-<id>".
        std::string identity() const;
    };
    // The buttons of one row.
    struct RowButtons {
        bool connect = false;
        bool test = false;
        bool testEnabled = false;
        bool disconnect = false;
        std::string connectTitle;
        std::string testTitle;
        std::string disconnectTitle;
    };

    std::optional<std::vector<qevkit::IDEConnectorRow>> rows;
    bool showAbsent = false;
    std::optional<Sheet> sheet;
    std::optional<std::set<std::string>> installerIDs;
    // Ids whose registration an answer of the installer had and a later one
    // no longer has: disconnected here. Back out once registered again.
    std::set<std::string> withdrawn;
    std::map<std::string, qevkit::ConnectorTestOutcome> tests;
    std::set<std::string> testing;

    std::vector<qevkit::IDEConnectorRow> present() const;
    std::vector<qevkit::IDEConnectorRow> absent() const;
    // "Not read yet.", the none-found line, or nothing.
    std::optional<std::string> statusLine() const;
    std::string absentTitle() const;
    // Takes the installer's latest answer; what it no longer registers
    // joins `withdrawn`.
    void registrationsRead(std::optional<std::set<std::string>> ids);
    // The row as shown: the doctor's, with what was just written over it.
    // A registration without an event yet says it is set up and waiting
    // (never "Connected", which only a real event earns); a connector
    // disconnected here reads "not connected" even while its last event is
    // recent.
    qevkit::IDEConnectorRow shown(const qevkit::IDEConnectorRow& row) const;
    // The buttons of the row as shown: a registered row offers Disconnect
    // (and Test, which sends it a real event) instead of Connect.
    RowButtons buttons(const qevkit::IDEConnectorRow& row) const;
    // Connect opens the extension sheet or the connect sheet.
    void connect(const qevkit::IDEConnectorRow& row);
    void disconnect(const qevkit::IDEConnectorRow& row);
    // False when the row's test is already running.
    bool testStarted(const std::string& id);
    void testFinished(const std::string& id, qevkit::ConnectorTestOutcome outcome);
};

}  // namespace vantorel
