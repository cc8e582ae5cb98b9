#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

// Where the application lives on this computer. Resolved once at start-up
// from the environment (XDG folders) and handed to every service; nothing
// else reads HOME or XDG_* itself. Links in the home, data and configuration
// folders are the user's own and are resolved here. The application's own
// folders in them are resolved too when they are links that the user and
// the folder they name belong to (a dotfile manager's); any other link there
// is kept as named, so the walks refuse it, and said in `refusedLinks`.
// Links further down are never resolved.
struct AppPaths {
    std::string home;             // the user's home folder
    std::string supportFolder;    // $XDG_DATA_HOME/Vantorel
    std::string configFolder;     // $XDG_CONFIG_HOME/Vantorel
    std::string defaultsFile;     // <configFolder>/defaults.json
    std::string autostartFolder;  // $XDG_CONFIG_HOME/autostart
    std::string cacheHome;        // $XDG_CACHE_HOME: what can be made again
    std::string resourceFolder;   // installed resources (holds i18n/); none when not there
    // The application's folders that are links not followed, each with why
    // (plain English, for the log).
    std::vector<std::string> refusedLinks;

    bool operator==(const AppPaths&) const = default;

    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    // `env` reads one environment variable; `executableDir` is the folder of
    // the running program (empty when unknown).
    static AppPaths resolve(const EnvLookup& env, const std::string& executableDir);
    // The same from the process's own environment; an empty
    // `executableDir` is the running program's own folder.
    static AppPaths fromProcessEnvironment(const std::string& executableDir);
};

}  // namespace qevkit
