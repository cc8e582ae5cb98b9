#pragma once
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/team/consolelink/cloud_console_link.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

namespace vantorel {

// Opens the team's web console signed in (the settings window's console
// buttons, the organisation pane's console card). Each opening runs on the
// team cloud's worker: the vault read, the login code, the bundle check over
// a client of its own, the grant sealed and stored; the page then opens
// from the GUI thread, and a failure goes to the team board's problem line.
// Openings share nothing; several may run at once.
class TeamConsoleOpener : public QObject {
    Q_OBJECT
public:
    struct Parts {
        TeamCloudServices services;
        // The bundle's own client for each opening; none: a new libcurl one.
        std::function<std::shared_ptr<qevkit::TeamCloudHttp>()> bundleHttp;
        std::function<std::string()> configuredEndpoint;  // as the settings hold it
        std::function<std::vector<std::string>()> syncProjects;
        std::string hostedEndpoint;  // the build's; may be empty
        std::string trustAnchor;     // the updater's key; empty: no view key
        qevkit::ConsoleBundleTrust::SignatureCheck signatureCheck;
        const qevkit::Clock& clock;
        std::function<void(const std::string& address)> openPage;
        std::function<void(const std::string& problem)> reportProblem;
        qevkit::CloudConsoleLink::BundleLimits limits = {};
    };

    explicit TeamConsoleOpener(Parts parts, QObject* parent = nullptr);

    // The build's parts: the updater's compiled-in key and Ed25519 check,
    // the hosted endpoint option, libcurl for the bundle.
    static Parts live(TeamCloudServices services, const qevkit::Clock& clock,
                      std::function<std::string()> configuredEndpoint,
                      std::function<std::vector<std::string>()> syncProjects,
                      std::function<void(const std::string&)> openPage,
                      std::function<void(const std::string&)> reportProblem);

    // Returns at once; `done` (if any) runs on the GUI thread once the page
    // was handed to the opener, or nothing opened.
    void openCloudConsole(std::optional<std::string> tab, std::function<void()> done = {});

signals:
    void opened(const QString& address);
    // The page's address was handed on and no browser took it.
    void notOpened(const QString& address);
    // An opening that came to no address: the problem line, or empty.
    void nothingOpened(const QString& problem);

private:
    Parts parts_;
};

}  // namespace vantorel
