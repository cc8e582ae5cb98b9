/*
 * Opens the team's web console off the GUI thread and reports the result back on it. `live`
 * assembles the build's parts, and the constructor supplies a libcurl bundle client factory when
 * none is given. `openCloudConsole` reads the endpoints and project list on the calling thread. It
 * then copies the services, a fresh bundle client, the trust anchor, the signature check and the
 * limits into a closure that runs `CloudConsoleLink::open`. The outcome is queued to the
 * application's main thread to report a problem, open the page and emit a signal. The clock is the
 * only thing the worker reaches through the opener, by pointer.
 */
#include "vantorel/services/teamconsole/team_console_opener.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "appupdate/updater/feed/compiled_info.h"
#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "vantorel/services/teamcloud/curl_team_cloud_http.h"
#include "vantorel/services/teamconsole/hosted_team_cloud.h"

namespace vantorel {

namespace {

// Reads the compiled-in "SUPublicEDKey" entry and trims its ASCII whitespace; returns an empty
// string when the entry is missing or is not a JSON string.
std::string updaterKey() {
    const nlohmann::json info = appupdate::compiledInfo();
    const auto found = info.find("SUPublicEDKey");
    if (found == info.end() || !found->is_string()) return {};
    return std::string(qevkit::trimmedOf(found->get<std::string>()));
}

}  // namespace

TeamConsoleOpener::TeamConsoleOpener(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    // Guarantees `bundleHttp` is callable, so `openCloudConsole` calls it unconditionally; the
    // default makes a new libcurl client on every call.
    if (!parts_.bundleHttp) parts_.bundleHttp = [] { return std::make_shared<CurlTeamCloudHttp>(); };
}

TeamConsoleOpener::Parts TeamConsoleOpener::live(TeamCloudServices services, const qevkit::Clock& clock,
                                                 std::function<std::string()> configuredEndpoint,
                                                 std::function<std::vector<std::string>()> syncProjects,
                                                 std::function<void(const std::string&)> openPage,
                                                 std::function<void(const std::string&)> reportProblem) {
    // `bundleHttp` stays empty here so the constructor installs the libcurl factory.
    return {.services = std::move(services),
            .bundleHttp = {},
            .configuredEndpoint = std::move(configuredEndpoint),
            .syncProjects = std::move(syncProjects),
            .hostedEndpoint = hostedTeamCloudEndpoint(),
            .trustAnchor = updaterKey(),
            .signatureCheck =
                [](std::string_view data, std::string_view signature, std::string_view key) {
                    // Collapses the verifier's result to a bool: true only when it holds a value.
                    return appupdate::UpdateSignature::verify(data, signature, key).has_value();
                },
            .clock = clock,
            .openPage = std::move(openPage),
            .reportProblem = std::move(reportProblem)};
}

void TeamConsoleOpener::openCloudConsole(std::optional<std::string> tab, std::function<void()> done) {
    // The endpoint and project list are read now, on the caller's thread, so the worker never
    // calls these functions; an unset function contributes an empty value.
    qevkit::CloudConsoleLink::Request request{parts_.configuredEndpoint ? parts_.configuredEndpoint() : std::string(),
                                              parts_.hostedEndpoint, std::move(tab),
                                              parts_.syncProjects ? parts_.syncProjects() : std::vector<std::string>{}};
    // The QPointer lets the queued continuation tell whether this opener was destroyed while the
    // worker ran.
    QPointer<TeamConsoleOpener> self(this);
    // `bundleHttp()` runs here, so each opening gets its own client. The clock is captured by
    // address, so the clock object must outlive every opening still running.
    auto work = [self, request = std::move(request), services = parts_.services, bundleHttp = parts_.bundleHttp(),
                 anchor = parts_.trustAnchor, check = parts_.signatureCheck, clock = &parts_.clock,
                 limits = parts_.limits, done = std::move(done)]() mutable {
        // `.http` dereferences `services.http`, which must be set.
        const qevkit::CloudConsoleLink::Parts link{
            .http = *services.http,
            .vault = services.calls(),
            .bundle =
                [&](const std::string& endpoint) {
                    return qevkit::CloudConsoleLink::bundleFetch(*bundleHttp, endpoint, limits);
                },
            .signatureCheck = check,
            .trustAnchor = anchor,
            .clock = *clock,
            .random = qevkit::CloudConsoleLink::secureRandom,
        };
        // Runs synchronously on the worker; the vault read, bundle fetch and signature check all
        // happen inside this call.
        auto outcome = qevkit::CloudConsoleLink::open(request, link);
        // A queued call on the application object runs the lambda on the main thread's event loop,
        // whichever thread posts it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, outcome = std::move(outcome), done = std::move(done)] {
                if (self) {
                    // The problem is reported whenever one is present, even when an address also
                    // came back.
                    if (outcome.problem && self->parts_.reportProblem) self->parts_.reportProblem(*outcome.problem);
                    // With an address, the page opener runs before `opened` is emitted. Without
                    // one, `nothingOpened` carries the problem, or an empty string when there is
                    // none.
                    if (outcome.address) {
                        if (self->parts_.openPage) self->parts_.openPage(*outcome.address);
                        emit self->opened(QString::fromStdString(*outcome.address));
                    } else {
                        emit self->nothingOpened(QString::fromStdString(outcome.problem.value_or("")));
                    }
                }
                // `done` runs even when the opener is gone, so a caller waiting on it is always
                // released.
                if (done) done();
            },
            Qt::QueuedConnection);
    };
    // Never on the GUI thread: the vault read may wait on an unlock prompt.
    if (parts_.services.launch)
        parts_.services.launch(std::move(work));
    else
        QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace vantorel
