/*
 * Wires the real updater together from the compiled-in info. It builds an https transport, a
 * release gate keyed by the channel's public key, an installer for the running install, and the
 * AppUpdater over them, all owned by one LiveUpdater. The installer reaches the gate only through
 * a lambda holding a raw pointer. That pointer stays valid because the gate member is declared
 * before the installer, so the gate is destroyed after it.
 */
#include "appupdate/updater/controller/live_updater.h"

#include <gnu/libc-version.h>

#include <filesystem>

#include "appupdate/updater/feed/compiled_info.h"

namespace appupdate {

std::string LiveUpdater::installOf(const std::string& executable) {
    // For example, /opt/app/bin/prog normalises to itself, drops prog and then bin, and gives
    // /opt/app.
    return std::filesystem::path(executable).lexically_normal().parent_path().parent_path().string();
}

// This is the version string of the GNU C library that is loaded at run time.
std::string LiveUpdater::systemVersion() { return gnu_get_libc_version(); }

std::unique_ptr<LiveUpdater> LiveUpdater::make(const LiveUpdaterInputs& inputs) {
    auto live = std::make_unique<LiveUpdater>();
    const auto info = compiledInfo();
    const auto channel = UpdateChannel::read(info);
    const auto text = [&info](const char* key) {
        const auto it = info.find(key);
        return it != info.end() && it->is_string() ? it->get<std::string>() : std::string{};
    };
    live->transport = std::make_unique<UpdateTransport>();
    live->gate = std::make_unique<ReleaseGate>(channel.publicKey);
    const std::string install = installOf(inputs.executable);
    UpdateInstaller::Config config;
    config.installedApp = install;
    config.bundleId = text("CFBundleIdentifier");
    config.teamId = live->gate->runningTeamId(install);
    config.currentVersion = text("CFBundleShortVersionString");
    config.currentBuild = text("CFBundleVersion");
    config.applicationsFolders = UpdateInstaller::defaultApplicationsFolders(inputs.home);
    const ReleaseGate* gate = live->gate.get();
    config.gate = [gate](const std::string& app, const std::string& id, const std::string& team) {
        return gate->check(app, id, team);
    };
    config.starter = inputs.starter;
    config.requestQuit = inputs.requestQuit;
    live->installer = std::make_unique<UpdateInstaller>(std::move(config));
    // Downloads go under an Updates folder inside the cache folder. The environment takes the same
    // info, so AppUpdater reads its channel from the same data.
    AppUpdater::Environment env{info,
                                inputs.defaults,
                                live->transport.get(),
                                live->installer.get(),
                                inputs.clock,
                                systemVersion(),
                                inputs.cacheFolder + "/Vantorel/Updates"};
    live->updater = std::make_unique<AppUpdater>(std::move(env), *inputs.scheduler, inputs.runOffMain);
    return live;
}

}  // namespace appupdate
