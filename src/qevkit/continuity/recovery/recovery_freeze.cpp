/*
 * After an unclean end, freeze takes each known project's newest baton dated before the cutoff and
 * copies that baton and its ".json" manifest into a recovery folder named after the crash moment.
 * It then snapshots with git each manifest worktree that still exists. The first root's snapshot
 * goes at the folder's top, and each other root's goes under worktrees/. readFrozen reads back the
 * top-level HEAD and status counts. frozenStatusText and statusPaths also read status.txt for
 * recoveryInput. A folder that already exists is not rewritten, so calling freeze again for the
 * same crash returns the first snapshot.
 */
#include "qevkit/continuity/recovery/recovery_freeze.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/continuity/handoff/folder_listing.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::ContinuityRecovery {

namespace {

// Snapshot files keep the ordinary mode: they sit in a folder only the
// owner can enter.
constexpr mode_t kSnapshotFileMode = 0644;

// Gives the boot time for a reboot and the last heartbeat for vantorelDied. Every other kind has
// no moment, and freeze then does nothing.
std::optional<TimePoint> crashMoment(const ContinuityVerdict& v) {
    if (v.kind == ContinuityVerdict::Kind::reboot) return v.boot;
    if (v.kind == ContinuityVerdict::Kind::vantorelDied) return v.lastHeartbeat;
    return std::nullopt;
}

// Example: "/a/b.md" gives "/a/b". "/a.d/b" stays whole because its only dot comes before the last
// slash.
std::string withoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// The write's result is dropped, so a file that fails to write is simply missing from the
// snapshot.
void writeIn(int folderFd, const std::string& name, std::string_view data, mode_t mode) {
    (void)OnboardingFileIO::replaceAtomically(data, name, folderFd, mode);
}

// A folder below an open one, with the ordinary mode; links refused.
std::optional<UniqueFd> subfolder(int parentFd, const std::string& name) {
    ::mkdirat(parentFd, name.c_str(), 0777);
    // A failed mkdirat is ignored so that an existing folder is just opened. O_NOFOLLOW makes the
    // open fail when the name is a symbolic link.
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return UniqueFd(fd);
}

void snapshotInto(const std::string& worktree, int folderFd, const RecoveryGit::Run& git) {
    struct Step {
        std::vector<std::string> command;
        const char* file;
    };
    const Step steps[] = {
        {{"rev-parse", "HEAD"}, "HEAD.txt"},
        {{"status", "--porcelain=v1", "--untracked-files=all"}, "status.txt"},
        {{"ls-files", "--others", "--exclude-standard"}, "untracked.txt"},
    };
    for (const Step& step : steps) {
        // A missing git function or a failed run writes text starting with kUnreadablePrefix.
        // Readers treat that text as git having given no answer.
        const std::optional<std::string> out = git ? git(step.command, worktree) : std::nullopt;
        writeIn(folderFd, step.file, out ? *out : "UNREADABLE — git did not answer for " + worktree + "\n",
                kSnapshotFileMode);
    }
    // recoveryInput falls back to worktree.txt when a lane names no worktree.
    writeIn(folderFd, "worktree.txt", worktree + "\n", kSnapshotFileMode);
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<ContinuityManifest> manifestBeside(const std::string& batonPath) {
    // The baton's extension is swapped for ".json", so "x/2024.md" is read as "x/2024.json".
    const auto bytes = QevSafeRead::regularFile(withoutExtension(batonPath) + ".json", kMaxManifestBytes);
    if (!bytes) return std::nullopt;
    return ContinuityManifest::decode(*bytes);
}

std::vector<std::string> worktreeRoots(const std::optional<ContinuityManifest>& manifest,
                                       const ContinuityProject& project) {
    std::vector<std::string> roots;
    if (!manifest) return roots;
    // Roots keep manifest order, and roots that no longer exist are dropped. Without a manifest
    // the list is empty and nothing is snapshotted.
    for (const auto& tree : manifest->worktrees)
        if (FolderListing::exists(tree.root)) roots.push_back(tree.root);
    // The main worktree is the parent of the common dir, so "/r/.git" gives "/r". The rotate moves
    // it to the front and keeps the others' order: [b, /r, c] becomes [/r, b, c].
    if (project.commonDir) {
        const std::string main = LexicalPath::parentFolder(*project.commonDir);
        auto it = std::find(roots.begin(), roots.end(), main);
        if (it != roots.end()) std::rotate(roots.begin(), it, it + 1);
    }
    return roots;
}

void snapshot(const std::string& worktree, const std::string& folder, const RecoveryGit::Run& git) {
    // Nothing is written when the folder cannot be opened.
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(folder, false);
    if (fd) snapshotInto(worktree, fd->get(), git);
}

std::optional<std::string> frozenStatusText(const std::string& folder) {
    const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(folder + "/status.txt", kMaxSnapshotBytes);
    if (!read.isData()) return std::nullopt;
    std::string text = repairedUtf8(read.bytes);
    // git's failure text counts as no status, which is not the same as an empty status.
    if (text.starts_with(kUnreadablePrefix)) return std::nullopt;
    return text;
}

std::optional<std::vector<std::string>> statusPaths(const std::string& folder) {
    const std::optional<std::string> text = frozenStatusText(folder);
    if (!text) return std::nullopt;
    std::vector<std::string> paths;
    for (std::string_view line : nonEmptyLines(*text)) {
        if (line.size() <= 3) continue;
        std::string_view rest = line.substr(3);
        // A rename line "R  old -> new" yields only the new path.
        if (const std::size_t arrow = rest.find(" -> "); arrow != std::string_view::npos) {
            paths.emplace_back(rest.substr(arrow + 4));
            continue;
        }
        while (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
        paths.emplace_back(rest);
    }
    return paths;
}

Frozen readFrozen(const ContinuityProject& project, const std::string& directory) {
    // head and both counts start empty and stay empty when their file is missing or unreadable.
    Frozen frozen{project, directory, std::nullopt, std::nullopt, std::nullopt};
    if (auto bytes = QevSafeRead::regularFile(directory + "/HEAD.txt", kMaxSnapshotBytes)) {
        const std::string text = repairedUtf8(*bytes);
        if (!text.starts_with(kUnreadablePrefix)) {
            std::string head(UnicodeText::trimmed(text));
            // An empty or blank HEAD.txt leaves head unset.
            if (!head.empty()) frozen.head = std::move(head);
        }
    }
    if (auto status = frozenStatusText(directory)) {
        std::int64_t modified = 0, untracked = 0;
        for (std::string_view line : nonEmptyLines(*status)) (line.starts_with("??") ? untracked : modified)++;
        frozen.modified = modified;
        frozen.untracked = untracked;
    }
    return frozen;
}

std::vector<Frozen> freeze(const ContinuityVerdict& verdict, const std::string& root, const RecoveryGit::Run& git) {
    std::vector<Frozen> result;
    // Without a verdict or a last heartbeat there is nothing to date the cutoff by.
    if (verdict.kind == ContinuityVerdict::Kind::none || !verdict.lastHeartbeat) return result;
    const std::optional<TimePoint> moment = crashMoment(verdict);
    if (!moment) return result;
    // The extra second lets a baton dated up to one second after the last heartbeat still qualify.
    const TimePoint cutoff = *verdict.lastHeartbeat + std::chrono::seconds{1};
    for (const ContinuityProject& project : AutoHandoffService::knownProjects(root)) {
        if (project.id == "room") continue;
        std::optional<std::string> baton;
        std::optional<TimePoint> batonAt;
        const auto history = AutoHandoffService::batonHistory(project.id, root);
        // The history is walked from its end, and the first dated entry before the cutoff wins.
        // Undated entries are skipped.
        for (auto it = history.rbegin(); it != history.rend(); ++it) {
            const auto at = AutoHandoffService::batonDate(*it);
            if (at && *at < cutoff) {
                baton = *it;
                batonAt = at;
                break;
            }
        }
        // Example: a heartbeat at 12:00 with a baton from 09:30 is 2.5 hours apart, past
        // kMaxBatonAge, so the project is not frozen.
        if (!baton || *verdict.lastHeartbeat - *batonAt > kMaxBatonAge) continue;

        // The folder is named after the crash moment, so repeated calls for one crash land in the
        // same folder.
        const std::string directory = root + "/" + project.id + "/recovery/" + AutoHandoffService::batonStamp(*moment);
        // If the folder exists, or cannot be opened, nothing is written. readFrozen still runs and
        // reports whatever the folder holds.
        if (!FolderListing::exists(directory)) {
            if (auto folder = OnboardingFileIO::openPrivateFolder(directory)) {
                const int fd = folder->get();
                if (auto bytes = QevSafeRead::regularFile(*baton, kMaxManifestBytes))
                    writeIn(fd, "pre-crash-baton.md", *bytes, OnboardingFileIO::kPrivateFileMode);
                if (auto bytes = QevSafeRead::regularFile(withoutExtension(*baton) + ".json", kMaxManifestBytes))
                    writeIn(fd, "pre-crash-baton.json", *bytes, OnboardingFileIO::kPrivateFileMode);
                const std::vector<std::string> roots = worktreeRoots(manifestBeside(*baton), project);
                // The first root, which is the main worktree when it was found, goes at the top
                // level. That is the only snapshot readFrozen reads.
                for (std::size_t i = 0; i < roots.size(); ++i) {
                    if (i == 0) {
                        snapshotInto(roots[i], fd, git);
                        continue;
                    }
                    // The first 8 characters of hash16 tell apart worktrees whose last components
                    // match.
                    const std::string name =
                        LexicalPath::lastComponent(roots[i]) + "-" + ContinuityProject::hash16(roots[i]).substr(0, 8);
                    // worktrees/ is opened again for each root. A failure skips only that root.
                    auto worktrees = subfolder(fd, "worktrees");
                    if (!worktrees) continue;
                    if (auto into = subfolder(worktrees->get(), name)) snapshotInto(roots[i], into->get(), git);
                }
            }
        }
        result.push_back(readFrozen(project, directory));
    }
    return result;
}

}  // namespace qevkit::ContinuityRecovery
