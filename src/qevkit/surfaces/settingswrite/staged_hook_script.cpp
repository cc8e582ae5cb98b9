/*
 * Finds the session-inject hook script shipped among the resources and keeps the staged copy in
 * the hooks folder equal to it. refreshStagedScriptIfRegistered first asks evaluate whether any
 * root's settings register the staged path. Only then does it read the shipped bytes and compare
 * them with the staged file, replacing it when they differ and reading the result back to confirm.
 */
#include "qevkit/surfaces/settingswrite/staged_hook_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/surfaces/hooks/qev_inject_hook.h"

namespace qevkit::QevInjectHook {

namespace {

// A hook script is a few kilobytes; the cap only bounds a wrong file.
constexpr std::size_t kScriptCap = 1024 * 1024;

}  // namespace

std::optional<std::string> bundledScriptPath(const std::optional<std::string>& resourceFolder) {
    if (!resourceFolder || resourceFolder->empty()) return std::nullopt;
    const std::string path = *resourceFolder + "/hooks/" + std::string(kInjectHookScriptName);
    struct stat st {};
    // stat follows links, so a link to a readable regular file is accepted too.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return std::nullopt;
    return path;
}

RestageOutcome refreshStagedScriptIfRegistered(const RestageRequest& r) {
    const std::string staged = LexicalPath::standardize(r.paths.stagedInjectHook);
    Query query{.roots = r.roots.empty() ? std::vector<std::string>{r.home} : r.roots,
                .home = r.home,
                .managedSettingsPath = r.managedSettingsPath,
                .scriptName = std::string(kInjectHookScriptName)};
    bool registered = false;
    for (const auto& status : evaluate(query))
        for (const auto& reg : status.registrations)
            if (LexicalPath::standardize(reg.scriptPath) == staged) registered = true;
    if (!registered) return RestageOutcome::notRegistered;

    if (!r.bundledScript) return RestageOutcome::scriptUnavailable;
    // Our own installed file: links the system made on the way are fine.
    const auto shipped = QevSafeRead::regularFileOutcome(*r.bundledScript, kScriptCap);
    // An empty shipped file counts as unavailable, so the staged script is never replaced by
    // nothing.
    if (!shipped.isData() || shipped.bytes.empty()) return RestageOutcome::scriptUnavailable;

    auto folder = OnboardingFileIO::openPrivateFolder(r.paths.hooksFolder);
    if (!folder) return RestageOutcome::failed;
    const std::string name = LexicalPath::lastComponent(staged);
    const auto current = QevSafeRead::regularFileOutcomeInFolder(folder->get(), name, kScriptCap);
    // A staged file that is missing or cannot be read as data falls through to replacement.
    if (current.isData() && current.bytes == shipped.bytes) return RestageOutcome::alreadyCurrent;

    if (!OnboardingFileIO::replaceAtomically(shipped.bytes, name, folder->get(), 0755)) return RestageOutcome::failed;
    const auto written = QevSafeRead::regularFileOutcomeInFolder(folder->get(), name, kScriptCap);
    // Success is reported only when the file read back equals the shipped bytes.
    return written.isData() && written.bytes == shipped.bytes ? RestageOutcome::restaged : RestageOutcome::failed;
}

}  // namespace qevkit::QevInjectHook
