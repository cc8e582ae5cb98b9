#pragma once
#include <functional>
#include <optional>
#include <string>

namespace qevkit {

// Where the application lives on this computer. Resolved once at start-up
// from the environment (XDG folders) and handed to every service; nothing
// else reads HOME or XDG_* itself. Links in the home, data and configuration
// folders are the user's own and are resolved here; the application's
// folders below them are named, not resolved, so a link there is refused.
struct AppPaths {
    std::string home;             // the user's home folder
    std::string supportFolder;    // $XDG_DATA_HOME/Vantorel
    std::string configFolder;     // $XDG_CONFIG_HOME/Vantorel
    std::string defaultsFile;     // <configFolder>/defaults.json
    std::string autostartFolder;  // $XDG_CONFIG_HOME/autostart
    std::string resourceFolder;   // installed resources (holds i18n/)

    bool operator==(const AppPaths&) const = default;

    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    // `env` reads one environment variable; `executableDir` is the folder of
    // the running program (empty when unknown).
    static AppPaths resolve(const EnvLookup& env, const std::string& executableDir);
    // The same from the process's own environment.
    static AppPaths fromProcessEnvironment(const std::string& executableDir);
};

}  // namespace qevkit
