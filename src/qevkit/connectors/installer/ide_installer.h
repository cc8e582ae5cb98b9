#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "qevkit/foundation/process/process_runner.h"

namespace qevkit {

// The answer of one run of the connector installer.
struct IDEInstallerResult {
    enum class Kind { plan, done, nothingToDo, refused, unusable };
    Kind kind = Kind::unusable;
    std::string text;                   // plan, done, nothingToDo, unusable: the installer's words
    std::optional<std::string> backup;  // done: the backup the installer reported
    std::string reason;                 // refused: the refusal line
    std::optional<std::string> file;    // refused: the target file its header named

    static IDEInstallerResult plan(std::string t) { return {Kind::plan, std::move(t), {}, {}, {}}; }
    static IDEInstallerResult done(std::optional<std::string> backup, std::string t) {
        return {Kind::done, std::move(t), std::move(backup), {}, {}};
    }
    static IDEInstallerResult nothingToDo(std::string t) { return {Kind::nothingToDo, std::move(t), {}, {}, {}}; }
    static IDEInstallerResult refused(std::string reason, std::optional<std::string> file) {
        return {Kind::refused, {}, {}, std::move(reason), std::move(file)};
    }
    static IDEInstallerResult unusable(std::string t) { return {Kind::unusable, std::move(t), {}, {}, {}}; }
    bool operator==(const IDEInstallerResult&) const = default;
};

// Where the connector installer and the node to run it are.
struct IDEInstallerLocation {
    std::string node;
    std::string script;
    bool operator==(const IDEInstallerLocation&) const = default;

    // The installer's places, in the order they are tried: the installed
    // resources' `connectors/connector-install.mjs` (none when there is no
    // resource folder), then `<home>/vantorel/scripts/connectors/`.
    static std::vector<std::string> candidates(const std::string& resourceFolder, const std::string& home);
    // Nothing without a node, with a node the runner's allow-list refuses,
    // or when no candidate is a readable file. Not cached: every run asks.
    static std::optional<IDEInstallerLocation> resolve(const std::optional<std::string>& node, const std::string& home,
                                                       const std::string& resourceFolder, const ProcessRunner& runner);
};

// The installer's command lines: the only forms it is ever started in.
namespace IDEInstallerRun {

enum class Mode { connectDryRun, connect, disconnectDryRun, disconnect };

inline constexpr double dryRunTimeout = 20.0;
inline constexpr double applyTimeout = 30.0;
inline constexpr double registrationsTimeout = 10.0;

bool isApply(Mode mode);
ProcessRequest request(Mode mode, const IDEInstallerLocation& at, const std::string& ide);
// Blocks until the installer has answered or was ended at its time-out.
ProcessResult run(const ProcessRunning& runner, Mode mode, const IDEInstallerLocation& at, const std::string& ide);
// The ids the installer has a registration for; nothing when either path
// is absent, node is not allowed, or the answer is no JSON object.
std::optional<std::set<std::string>> registeredIDs(const ProcessRunner& runner, const std::optional<std::string>& node,
                                                   const std::optional<std::string>& script);

}  // namespace IDEInstallerRun

// Reads the installer's plain-text answer. Pure.
namespace IDEInstallerOutput {

IDEInstallerResult parse(std::string_view stdoutText, std::string_view stderrText, std::int32_t exitCode, bool apply);
// The absolute path the header line ("DRY RUN · … · /path") names.
std::optional<std::string> targetFile(std::string_view stdoutText);

}  // namespace IDEInstallerOutput

}  // namespace qevkit
