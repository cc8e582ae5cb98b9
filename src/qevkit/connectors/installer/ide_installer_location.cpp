/*
 * Finds the installer script and builds the process requests that run it. `resolve` first checks
 * the node executable with the runner, then tries the candidate script paths in order and keeps
 * the first readable regular file. `request` turns a mode and a resolved location into node
 * arguments and a timeout, and `run` hands that request to a `ProcessRunning`.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "qevkit/connectors/installer/ide_installer.h"

namespace qevkit {

namespace {

bool isReadableInstallerFile(const std::string& path) {
    struct stat st {};
    // `stat` follows a link at the leaf, so a link to a readable regular file passes. A folder, a
    // missing path or a file this process cannot read does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

std::vector<std::string> IDEInstallerLocation::candidates(const std::string& resourceFolder, const std::string& home) {
    std::vector<std::string> out;
    // With an empty resource folder only the copy under the home folder is tried.
    if (!resourceFolder.empty()) out.push_back(resourceFolder + "/connectors/connector-install.mjs");
    out.push_back(home + "/vantorel/scripts/connectors/connector-install.mjs");
    return out;
}

std::optional<IDEInstallerLocation> IDEInstallerLocation::resolve(const std::optional<std::string>& node,
                                                                  const std::string& home,
                                                                  const std::string& resourceFolder,
                                                                  const ProcessRunner& runner) {
    // A missing node, or one the runner does not allow, ends the search before any file is looked
    // at.
    if (!node || !runner.isAllowedExecutable(*node)) return std::nullopt;
    for (const std::string& candidate : candidates(resourceFolder, home))
        if (isReadableInstallerFile(candidate)) return IDEInstallerLocation{*node, candidate};
    return std::nullopt;
}

bool IDEInstallerRun::isApply(Mode mode) { return mode == Mode::connect || mode == Mode::disconnect; }

ProcessRequest IDEInstallerRun::request(Mode mode, const IDEInstallerLocation& at, const std::string& ide) {
    ProcessRequest r;
    r.executable = at.node;
    r.arguments = {at.script, "--ide", ide};
    // For example, disconnect gives `[script, --ide, ide, --uninstall, --apply]` with
    // `applyTimeout`, and disconnectDryRun gives `--uninstall` only with `dryRunTimeout`.
    if (mode == Mode::disconnectDryRun || mode == Mode::disconnect) r.arguments.push_back("--uninstall");
    if (isApply(mode)) r.arguments.push_back("--apply");
    r.timeout = isApply(mode) ? applyTimeout : dryRunTimeout;
    return r;
}

ProcessResult IDEInstallerRun::run(const ProcessRunning& runner, Mode mode, const IDEInstallerLocation& at,
                                   const std::string& ide) {
    return runner.run(request(mode, at, ide));
}

}  // namespace qevkit
