/*
 * Renders recovery batons, places their copies and tracks which recoveries are still open. recover
 * freezes projects and then writes one baton each. Each baton goes first to
 * batons/latest-recovery.md. Only after that succeeds does it also go into the recovery folder,
 * along with a timed OPEN marker and a copy in the inject directory. openRecoveries and
 * clipboardText find projects with any OPEN marker. close removes every marker and every inject
 * copy.
 */
#include "qevkit/continuity/recoverybatons/recovery_batons.h"

#include <fcntl.h>
#include <unistd.h>

#include "qevkit/continuity/batons/continuity_baton_writer.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/continuity/handoff/folder_listing.h"
#include "qevkit/continuity/recovery/recovery_input.h"
#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::ContinuityRecovery {

namespace {

// createFolder decides whether a missing folder is created. The callers below ignore the returned
// flag.
bool writeFile(const std::string& path, std::string_view text, bool createFolder) {
    const LexicalPath::FolderAndName where = LexicalPath::folderAndName(path);
    auto folder = createFolder ? OnboardingFileIO::openFolderRefusingUserLinks(where.folder, true)
                               : OnboardingFileIO::openFolderRefusingUserLinks(where.folder, false);
    if (!folder) return false;
    return OnboardingFileIO::replaceAtomically(text, where.name, folder->get(), OnboardingFileIO::kPrivateFileMode)
        .has_value();
}

// These are the names fanOutPath produces, so close removes them, along with any other
// CONTINUITY_*.md in that folder.
bool isOurCopy(const std::string& name) { return name.starts_with("CONTINUITY_") && name.ends_with(".md"); }

}  // namespace

std::string injectDirectory(const std::string& supportFolder) { return supportFolder + "/session-inject"; }

std::string fanOutPath(const ContinuityProject& project, const std::string& injectDir) {
    const std::string name = AutoHandoffService::sanitizeProjectName(project.label);
    const std::string plain = injectDir + "/CONTINUITY_" + name + ".md";
    // If the plain copy exists but does not name this project's id, the name gets the first six
    // characters of the id, so two projects with the same sanitized label keep separate files. A
    // missing plain file is taken over.
    if (auto bytes = QevSafeRead::regularFile(plain, 4096)) {
        if (repairedUtf8(*bytes).find("project-id " + project.id) == std::string::npos)
            return injectDir + "/CONTINUITY_" + name + "-" + project.id.substr(0, 6) + ".md";
    }
    return plain;
}

std::vector<std::string> writeRecoveryBatons(const ContinuityVerdict& verdict, const std::vector<Frozen>& frozen,
                                             const std::string& root, const std::string& injectDir, TimePoint now,
                                             const std::string& version) {
    std::vector<std::string> written;
    // A none verdict writes nothing even when frozen projects are passed in.
    if (verdict.kind == ContinuityVerdict::Kind::none) return written;
    for (const Frozen& f : frozen) {
        const std::string markdown = ContinuityBatonWriter::recoveryBaton(recoveryInput(f, verdict, version, now));
        const std::string batons = root + "/" + f.project.id + "/batons";
        auto folder = OnboardingFileIO::openPrivateFolder(batons);
        // A project whose latest-recovery.md cannot be written gets no other copies and is not
        // reported.
        if (!folder || !OnboardingFileIO::replaceAtomically(markdown, "latest-recovery.md", folder->get(),
                                                            OnboardingFileIO::kPrivateFileMode))
            continue;
        writeFile(f.directory + "/recovery-baton.md", markdown, false);
        // The OPEN marker's presence is what openRecoveries and clipboardText check. Its content
        // is the write time.
        writeFile(f.directory + "/OPEN", ContinuityTime::internetSeconds(now) + "\n", false);
        writeFile(fanOutPath(f.project, injectDir), markdown, true);
        written.push_back(batons + "/latest-recovery.md");
    }
    return written;
}

std::vector<ContinuityProject> openRecoveries(const std::string& root) {
    std::vector<ContinuityProject> open;
    for (const ContinuityProject& p : AutoHandoffService::knownProjects(root)) {
        const std::string recovery = root + "/" + p.id + "/recovery";
        for (const std::string& entry : FolderListing::names(recovery)) {
            // One OPEN marker in any recovery subfolder is enough, and the project is listed once.
            if (FolderListing::exists(recovery + "/" + entry + "/OPEN")) {
                open.push_back(p);
                break;
            }
        }
    }
    return open;
}

std::optional<std::string> clipboardText(const std::string& root) {
    std::optional<std::string> text;
    for (const ContinuityProject& p : openRecoveries(root)) {
        auto bytes = QevSafeRead::regularFile(root + "/" + p.id + "/batons/latest-recovery.md", kMaxRecoveryBatonBytes);
        if (!bytes) continue;
        // Batons are joined with a "---" rule in the order openRecoveries lists the projects.
        text = text ? *text + "\n\n---\n\n" + repairedUtf8(*bytes) : repairedUtf8(*bytes);
    }
    return text;
}

void close(const std::string& root, const std::string& injectDir) {
    for (const ContinuityProject& p : AutoHandoffService::knownProjects(root)) {
        const std::string recovery = root + "/" + p.id + "/recovery";
        // Failed unlinks are ignored, including folders that hold no OPEN marker.
        for (const std::string& entry : FolderListing::names(recovery))
            ::unlink((recovery + "/" + entry + "/OPEN").c_str());
    }
    for (const std::string& name : FolderListing::names(injectDir))
        if (isOurCopy(name)) ::unlink((injectDir + "/" + name).c_str());
}

std::vector<std::string> recover(const ContinuityVerdict& verdict, const std::string& root,
                                 const std::string& injectDir, const Clock& clock, const std::string& version,
                                 const RecoveryGit::Run& git) {
    // now is read once, so every baton in this run carries the same time.
    const std::vector<Frozen> frozen = freeze(verdict, root, git);
    return writeRecoveryBatons(verdict, frozen, root, injectDir, clock.now(), version);
}

}  // namespace qevkit::ContinuityRecovery
