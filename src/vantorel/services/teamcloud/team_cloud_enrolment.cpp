/*
 * Runs the settings window's two blocking team cloud calls, enrolment and the readiness probe, off
 * the GUI thread. Each call takes a QPointer on the receiver before launching. The worker then
 * computes the result, and answerOnGui queues the callback to the application object, so it runs
 * on the GUI thread and only while the receiver exists.
 */
#include "vantorel/services/teamcloud/team_cloud_enrolment.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <memory>

namespace vantorel::TeamCloudCalls {

namespace {

// The receiver is watched from the GUI thread; the answer is queued to the
// application object, so a receiver gone in the meantime is never touched.
template <class Result>
void answerOnGui(const QPointer<QObject>& guard, std::function<void(const Result&)> done, Result result) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done = std::move(done), result = std::move(result)] {
            // The result is dropped when the receiver is gone and also when done is empty.
            if (guard && done) done(result);
        },
        Qt::QueuedConnection);
}

// Services without a launch hook fall back to Qt's global thread pool.
void launchOn(const TeamCloudServices& services, std::function<void()> work) {
    if (services.launch)
        services.launch(std::move(work));
    else
        QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace

void enrol(const TeamCloudServices& services, qevkit::TeamEnrolmentRequest request, QObject* receiver,
           std::function<void(const Enrolled&)> done) {
    QPointer<QObject> guard(receiver);
    // The services are copied into the task, so the shared HTTP client and keychain stay alive
    // until the worker ends.
    launchOn(services, [services, request = std::move(request), guard, done = std::move(done)]() mutable {
        Enrolled result = qevkit::enrolDevice(*services.http, services.calls(), request);
        answerOnGui<Enrolled>(guard, std::move(done), std::move(result));
    });
}

void checkReadiness(const TeamCloudServices& services, std::string endpoint, QObject* receiver,
                    std::function<void(const qevkit::TeamCloudProbeResult&)> done) {
    QPointer<QObject> guard(receiver);
    launchOn(services, [services, endpoint = std::move(endpoint), guard, done = std::move(done)]() mutable {
        qevkit::TeamCloudProbeResult result = qevkit::TeamCloudProbe::check(endpoint, *services.http);
        answerOnGui<qevkit::TeamCloudProbeResult>(guard, std::move(done), std::move(result));
    });
}

}  // namespace vantorel::TeamCloudCalls
