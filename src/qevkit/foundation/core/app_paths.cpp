#include "qevkit/foundation/core/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "qevkit/foundation/core/user_folder_link.h"

namespace qevkit {

namespace {

std::string homeFromPasswd() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "/";
}

// The user's own folders: a link among them (a linked ~/.local/share is
// common) is the user's choice, resolved here once, so that the walks that
// refuse links start below it. Missing folders at the end stay as named.
std::string resolvedUserFolder(const std::string& path) {
    std::error_code ec;
    std::string out = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || out.empty() || out[0] != '/') return path;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The application's folder in a user folder: a link the user made there is
// followed, any other is kept as named (the walks refuse it) and noted.
std::string applicationFolder(const std::string& path, std::vector<std::string>& refused) {
    const UserFolderLink::Reading reading = UserFolderLink::read(path, ::geteuid());
    if (reading.refused) refused.push_back(UserFolderLink::describe(path, *reading.refused));
    return reading.folder;
}

// XDG base folders must be absolute; a relative value is ignored.
std::string xdgFolder(const AppPaths::EnvLookup& env, const char* name, const std::string& fallback) {
    if (auto v = env(name); v && !v->empty() && (*v)[0] == '/') return *v;
    return fallback;
}

std::string resourceFolderFor(const std::string& executableDir) {
    namespace fs = std::filesystem;
    if (!executableDir.empty()) {
        std::error_code ec;
        const fs::path installed = fs::path(executableDir) / ".." / "share" / "vantorel";
        // Any installed resource marks the installed layout.
        if (fs::is_directory(installed / "i18n", ec) || fs::is_directory(installed / "hooks", ec) ||
            fs::is_directory(installed / "connectors", ec))
            return fs::weakly_canonical(installed, ec).string();
    }
    return VANTOREL_SOURCE_RESOURCES;
}

}  // namespace

AppPaths AppPaths::resolve(const EnvLookup& env, const std::string& executableDir) {
    AppPaths p;
    auto home = env("HOME");
    p.home = (home && !home->empty() && (*home)[0] == '/') ? *home : homeFromPasswd();
    p.home = resolvedUserFolder(p.home);
    while (p.home.size() > 1 && p.home.back() == '/') p.home.pop_back();
    const std::string dataHome = resolvedUserFolder(xdgFolder(env, "XDG_DATA_HOME", p.home + "/.local/share"));
    const std::string configHome = resolvedUserFolder(xdgFolder(env, "XDG_CONFIG_HOME", p.home + "/.config"));
    p.supportFolder = applicationFolder(dataHome + "/Vantorel", p.refusedLinks);
    p.configFolder = applicationFolder(configHome + "/Vantorel", p.refusedLinks);
    p.defaultsFile = p.configFolder + "/defaults.json";
    p.autostartFolder = configHome + "/autostart";
    p.resourceFolder = resourceFolderFor(executableDir);
    return p;
}

AppPaths AppPaths::fromProcessEnvironment(const std::string& executableDir) {
    return resolve(
        [](const std::string& name) -> std::optional<std::string> {
            if (const char* v = std::getenv(name.c_str())) return std::string(v);
            return std::nullopt;
        },
        executableDir);
}

}  // namespace qevkit
