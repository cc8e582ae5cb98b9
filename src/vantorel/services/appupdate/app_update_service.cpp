/*
 * Builds the application's updater and its usage-signals hub, each service owning a one-thread
 * worker pool that receives blocking work through offMainOn while the updater or hub holds the
 * pool, clock and scheduler it was given. The updater asks to quit by queueing
 * QCoreApplication::quit on the event loop. At aboutToQuit it is cancelled, its pool drained, and
 * only then is the staged install run. Each destructor waits on its pool in the body, before any
 * member is destroyed.
 */
#include "vantorel/services/appupdate/app_update_service.h"

#include <QCoreApplication>

#include <cstdlib>

#include "appupdate/signalpost/https/signals_https_transport.h"
#include "appupdate/updater/feed/compiled_info.h"
#include "qevkit/signals/batch/signal_batch.h"
#include "qevkit/signals/consent/signals_consent.h"

namespace vantorel {

namespace {

// Runs blocking work on `pool`; nothing comes back but through the
// observers, which hop to the GUI thread themselves.
std::function<void(std::function<void()>)> offMainOn(WorkerPool& pool) {
    // The pool is captured by reference, so it must outlive the returned function; both services
    // declare their pool as the first member, so it is destroyed last.
    return [&pool](std::function<void()> work) { pool.post(std::move(work)); };
}

}  // namespace

AppUpdateService::AppUpdateService(const qevkit::AppPaths& paths, qevkit::Defaults& defaults,
                                   const qevkit::Clock& clock, qevkit::Scheduler& scheduler,
                                   const std::string& executable, QObject* parent)
    : QObject(parent), relauncher_({.home = paths.home, .programs = {"/bin/sh"}}) {
    appupdate::LiveUpdaterInputs inputs;
    inputs.executable = executable;
    inputs.cacheFolder = paths.cacheHome;
    inputs.home = paths.home;
    inputs.defaults = &defaults;
    inputs.clock = &clock;
    inputs.scheduler = &scheduler;
    inputs.runOffMain = offMainOn(checks_);
    inputs.starter = &relauncher_;
    // Queued, so quit runs from the event loop after the updater's caller has returned rather than
    // inside it.
    inputs.requestQuit = [] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    };
    live_ = appupdate::LiveUpdater::make(inputs);
    // The install on quit runs before the process ends, so the next launch
    // starts the new version.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // Order matters: cancel, then wait for the checks pool to drain, so no check is still
        // running when the install begins.
        live_->updater->cancel();
        checks_.waitForDone();
        live_->updater->installIfReadyOnQuit();
    });
}

AppUpdateService::~AppUpdateService() {
    // Runs in the destructor body, before live_, the relauncher and the pool are destroyed, so
    // pool tasks posted by the updater finish while it still exists.
    live_->updater->cancel();
    checks_.waitForDone();
}

void AppUpdateService::start() { live_->updater->start(); }

UsageSignalsService::UsageSignalsService(const qevkit::AppPaths& paths, const qevkit::Clock& clock,
                                         qevkit::Scheduler& scheduler, QObject* parent)
    : QObject(parent), transport_(appupdate::makeSignalsTransport(appupdate::signalsEndpoint())) {
    // The compiled build facts are copied into the lambda, so each product's app facts are built
    // from this one value.
    const auto info = appupdate::compiledInfo();
    hub_ = std::make_unique<qevkit::SignalsHub>(qevkit::SignalsHub::Inputs{
        qevkit::SignalsPipeline::defaultFolder(paths.supportFolder), qevkit::SignalsRegion::current(),
        [info](qevkit::SignalProduct product) { return qevkit::SignalAppFacts::current(product, info); }, &clock,
        &scheduler, offMainOn(steps_)});
}

// Waits in the body because hub_ and transport_, declared after steps_, are destroyed before it;
// queued steps finish while they still exist.
UsageSignalsService::~UsageSignalsService() { steps_.waitForDone(); }

void UsageSignalsService::startDaily() { hub_->startDaily(qevkit::SignalProduct::vl, *transport_); }

}  // namespace vantorel
