/*
 * Decides whether the review hook, registered on Stop and SubagentStop, does anything for each
 * watched root. It reuses the inject hook's settings scan with the review events and script name.
 * resolution reads a folder's .qev tree to decide whether the hook would review, be disabled, be
 * refused by a link, or find no config. evaluate combines that with each root's working
 * registrations. offRootRegistrations keeps the user and managed entries whose script path does
 * not depend on the project folder.
 */
#include "qevkit/surfaces/hooks/qev_review_hook.h"

#include <sys/stat.h>

#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/surfaces/paths/surface_paths.h"

namespace qevkit::QevReviewHook {

namespace {

// Folders that stand for sessions outside every watched root; never made.
constexpr const char* kProbeA = "/vl-offroot-probe-a";
constexpr const char* kProbeB = "/vl-offroot-probe-b";

// Each call rereads every settings file, so evaluate and offRootRegistrations each make their own
// pass.
std::vector<QevInjectHook::RootStatus> injectEvaluation(const std::vector<std::string>& roots, const std::string& home,
                                                        const std::optional<std::string>& managedSettingsPath) {
    return QevInjectHook::evaluate({.roots = roots,
                                    .home = home,
                                    .managedSettingsPath = managedSettingsPath,
                                    .events = kEvents,
                                    .scriptName = std::string(kReviewHookScriptName)});
}

}  // namespace

Resolution resolution(const std::string& sessionRoot) {
    const std::string folder = LexicalPath::standardize(sessionRoot);
    struct stat st {};
    const std::string disabled = folder + "/.qev/DISABLED";
    // stat follows links, so DISABLED as a file, or as a link to a file, disables; a folder or a
    // link to one does not. This runs before the config check, so a disabled root without config
    // still reads as disabled.
    if (::stat(disabled.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return {Resolution::Kind::disabled, {}};
    const std::string config = folder + "/.qev/config.json";
    if (::stat(config.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {Resolution::Kind::notConfigured, {}};
    // The hook refuses to follow links in its state folders.
    for (const char* rel : {"/.qev", "/.qev/state", "/.qev/state/queue"}) {
        const std::string p = folder + rel;
        if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return {Resolution::Kind::refused, p};
    }
    return {Resolution::Kind::reviews, folder};
}

std::vector<RootStatus> evaluate(const std::vector<std::string>& roots, const std::string& home,
                                 const std::optional<std::string>& managedSettingsPath) {
    std::vector<RootStatus> out;
    for (const auto& s : injectEvaluation(roots, home, managedSettingsPath)) {
        RootStatus r;
        r.root = s.root;
        r.disabledBy = s.disabledBy;
        r.unreadableSettings = s.unreadableSettings;
        auto working = s.workingRegistrations();
        const Resolution res = resolution(s.root);
        if (res.kind == Resolution::Kind::reviews && res.path == LexicalPath::standardize(s.root)) r.covering = working;
        // A root without config gets the working entries that fire there with no effect; a
        // disabled root gets neither list.
        if (res.kind == Resolution::Kind::notConfigured) r.missingThisRoot = working;
        // A refused link is reported only when some working entry would have run into it.
        if (res.kind == Resolution::Kind::refused && !working.empty()) r.refusedLink = res.path;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<OffRootRegistration> offRootRegistrations(const std::vector<std::string>& roots, const std::string& home,
                                                      const std::optional<std::string>& managedSettingsPath) {
    std::vector<OffRootRegistration> out;
    std::set<std::string> reported;
    const std::string name(kReviewHookScriptName);
    for (const auto& s : injectEvaluation(roots, home, managedSettingsPath)) {
        for (const auto& reg : s.workingRegistrations()) {
            if (reg.scope != QevInjectHook::Scope::managed && reg.scope != QevInjectHook::Scope::user) continue;
            auto a = QevInjectHook::invocation(reg.command, home, kProbeA, name);
            auto b = QevInjectHook::invocation(reg.command, home, kProbeB, name);
            // A script that moves with the project folder only runs inside it.
            if (!a || !b || a->path != b->path) continue;
            // Deduplication is by the command text as written.
            if (!reported.insert(reg.command).second) continue;
            // reviewedTree is set only when the probe folder resolves as reviewing.
            const Resolution res = resolution(kProbeA);
            out.push_back(
                {reg.scope, reg.settingsPath, reg.command, reg.scriptPath,
                 res.kind == Resolution::Kind::reviews ? std::optional<std::string>(res.path) : std::nullopt});
        }
    }
    return out;
}

}  // namespace qevkit::QevReviewHook
