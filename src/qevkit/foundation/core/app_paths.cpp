#include "qevkit/foundation/core/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "qevkit/foundation/core/install_layout.h"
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

// The resources an installed program has beside it (the build folder holds
// the same layout); none when the folder is not there.
std::string resourceFolderFor(const std::string& executableDir) {
    namespace fs = std::filesystem;
    if (executableDir.empty()) return {};
    const InstallLayout layout = InstallLayout::configured();
    const std::string folder = layout.resourceFolder(layout.prefixOf(executableDir));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    const std::string resolved = fs::weakly_canonical(folder, ec).string();
    return ec ? folder : resolved;
}

// The folder of the program this process runs.
std::string runningProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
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
    p.cacheHome = resolvedUserFolder(xdgFolder(env, "XDG_CACHE_HOME", p.home + "/.cache"));
    p.resourceFolder = resourceFolderFor(executableDir);
    return p;
}

AppPaths AppPaths::fromProcessEnvironment(const std::string& executableDir) {
    return resolve(
        [](const std::string& name) -> std::optional<std::string> {
            if (const char* v = std::getenv(name.c_str())) return std::string(v);
            return std::nullopt;
        },
        executableDir.empty() ? runningProgramFolder() : executableDir);
}

}  // namespace qevkit
