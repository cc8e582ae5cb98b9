#pragma once
#include <functional>
#include <memory>
#include <string>

#include "appupdate/updater/controller/app_updater.h"
#include "appupdate/updater/install/release_gate.h"

namespace qevkit {
class ProcessStarting;
}

namespace appupdate {

// What the application hands in to run the real updater.
struct LiveUpdaterInputs {
    std::string executable;   // the running program, <install>/bin/vantorel
    std::string cacheFolder;  // $XDG_CACHE_HOME
    std::string home;
    qevkit::Defaults* defaults = nullptr;
    const qevkit::Clock* clock = nullptr;
    qevkit::Scheduler* scheduler = nullptr;
    AppUpdater::Runner runOffMain;
    const qevkit::ProcessStarting* starter = nullptr;  // a runner allowed /bin/sh
    std::function<void()> requestQuit;
};

// The updater over this build's compiled-in channel, the https transport,
// the release gate and the installer of the running install.
struct LiveUpdater {
    std::unique_ptr<UpdateTransport> transport;
    std::unique_ptr<ReleaseGate> gate;
    std::unique_ptr<UpdateInstaller> installer;
    std::unique_ptr<AppUpdater> updater;

    static std::unique_ptr<LiveUpdater> make(const LiveUpdaterInputs& inputs);
    // The install folder of a program at <install>/bin/<name>.
    static std::string installOf(const std::string& executable);
    // The C library's version: the least system an update may ask for.
    static std::string systemVersion();
};

}  // namespace appupdate
