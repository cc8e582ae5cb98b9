/*
 * Keeps the repositories at ~/vantorel and ~/tessary/oxtrel tracked by the review tooling. It
 * works out where they and the qev-auto tool root live, lays out .qev folders and config, links
 * tools/qev-auto, and saves the watch-root config. ensureTracking runs the steps in a fixed order
 * and stops at the first failure. It handles layout, link and the optional hooks callback for the
 * main repository, then a findings folder for the other. It then prunes roots and saves the
 * config, and only after that stamps the project identity. status only reports which pieces exist.
 * Writes go through link-refusing helpers, and data in the link's way is renamed aside, not
 * deleted.
 */
#include "qevkit/surfaces/selftracking/project_self_track.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/repoconfig/repo_config_writer.h"
#include "qevkit/surfaces/inbox/link_refusing_write.h"

namespace qevkit::ProjectSelfTrack {

using nlohmann::json;

namespace {

constexpr const char* kProjectId = "vantorel";
constexpr const char* kDisplayName = "Vantorel";
// Size cap for reading .qev/config.json.
constexpr std::size_t kConfigCap = 1024 * 1024;
// Permissions for a newly written config, and for a rewrite when the old file cannot be examined.
constexpr mode_t kProjectFileMode = 0644;

// stat follows links, so a dangling link counts as absent here. entryExists uses lstat, so a link
// counts as present there.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Candidates are tried in order; with one candidate, each resolve function gives that path or
// nothing.
std::optional<std::string> firstExisting(const std::vector<std::string>& candidates) {
    for (const auto& candidate : candidates)
        if (exists(candidate)) return candidate;
    return std::nullopt;
}

// Roots are compared in this one form, so two spellings of a root that standardize to the same
// string become one set entry.
std::string standardised(const std::string& path, const std::string& home) {
    return LexicalPath::standardize(LexicalPath::expandHome(path, home));
}

std::string reasonOf(const OnboardingFileIO::Failure& failure) { return PrivateWriteReason::of(failure); }

Failure failureAt(const std::string& path, const OnboardingFileIO::Failure& failure) {
    return {path + ": " + reasonOf(failure)};
}

// Wraps an errno as a folder-kind onboarding failure so that it gets the same reason text.
Failure failureAt(const std::string& path, int error) {
    return failureAt(path, OnboardingFileIO::Failure{OnboardingFileIO::Failure::Kind::folder, error});
}

// Two-space indent, non-ASCII left unescaped, invalid UTF-8 replaced instead of throwing, plus a
// final line feed.
std::string pretty(const json& value) { return value.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

}  // namespace

std::vector<std::string> canonicalVantorelPaths(const std::string& home) { return {home + "/vantorel"}; }

std::optional<std::string> resolveVantorelPath(const std::string& home) {
    return firstExisting(canonicalVantorelPaths(home));
}

std::vector<std::string> canonicalOxtrelPaths(const std::string& home) { return {home + "/tessary/oxtrel"}; }

std::optional<std::string> resolveOxtrelPath(const std::string& home) {
    return firstExisting(canonicalOxtrelPaths(home));
}

std::optional<std::string> resolveQevAutoToolRoot(const std::string& home) {
    // The oxtrel copy is preferred, and the repository's own tools/qev-auto is tried second; a
    // candidate counts only if qev.mjs is there.
    std::vector<std::string> candidates{home + "/tessary/oxtrel/tools/qev-auto"};
    if (auto repo = resolveVantorelPath(home)) candidates.push_back(*repo + "/tools/qev-auto");
    for (const auto& candidate : candidates)
        if (exists(candidate + "/qev.mjs")) return candidate;
    return std::nullopt;
}

Status status(const QevConfig& config, const std::string& home) {
    Status s;
    // Falls back to the same path it would have found, so a missing repository still has a path to
    // report.
    s.vantorelPath = resolveVantorelPath(home).value_or(home + "/vantorel");
    std::set<std::string> roots;
    for (const auto& root : config.watchRoots) roots.insert(standardised(root, home));
    const std::string& path = s.vantorelPath;
    s.pathExists = exists(path);
    s.qevDirPresent = exists(path + "/.qev");
    s.qevConfigPresent = exists(path + "/.qev/config.json");
    s.qevDisabled = exists(path + "/.qev/DISABLED");
    // Either entry script counts; exists follows links, so a working link satisfies this.
    s.qevAutoLinkPresent = exists(path + "/tools/qev-auto/qev.mjs") || exists(path + "/tools/qev-auto/qev-run.mjs");
    s.claudeSettingsPresent = exists(path + "/.claude/settings.json");
    // Any root ending in "/vantorel" also counts, so "/mnt/x/vantorel" marks the repository as
    // watched.
    s.inWatchRoots = roots.contains(standardised(path, home));
    for (const auto& root : roots)
        if (root.ends_with("/vantorel")) s.inWatchRoots = true;
    // When oxtrel is missing, oxtrelInWatchRoots keeps its default.
    if (auto oxtrel = resolveOxtrelPath(home)) s.oxtrelInWatchRoots = roots.contains(standardised(*oxtrel, home));
    return s;
}

std::expected<void, Failure> ensureQevLayout(const std::string& repoRoot, const std::string& projectId,
                                             const std::string& displayName, const Clock& clock) {
    // All three folders are opened or made, bounded by the repository root, before the config is
    // considered.
    for (const char* folder : {"/.qev/findings", "/.qev/inbox", "/.qev/state"}) {
        auto opened = OnboardingFileIO::openFolder(repoRoot + folder, repoRoot, true);
        if (!opened) return std::unexpected(failureAt(repoRoot + folder, opened.error()));
    }
    // An existing file, even one that is a link, is never replaced here.
    if (entryExists(repoRoot + "/.qev/config.json")) return {};
    const json layout{{"enabled", true},
                      {"project", {{"id", projectId}, {"displayName", displayName}}},
                      {"_written_by", "vantorel-self-track"},
                      {"_written_at", InternetDateTime::utcSeconds(clock.now())}};
    auto written =
        LinkRefusingWrite::write(repoRoot, repoRoot + "/.qev", "config.json", pretty(layout), kProjectFileMode);
    if (!written) return std::unexpected(failureAt(repoRoot + "/.qev/config.json", written.error()));
    return {};
}

namespace {

// O_NOFOLLOW makes a link fail to open. Any failure to open or read returns false, so the caller
// treats the folder as not empty.
bool isEmptyFolder(int parentFd, const char* name) {
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // fdopendir takes over fd on success, and closedir then closes it; on failure fd is closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    while (auto* entry = ::readdir(dir)) {
        const std::string_view n = entry->d_name;
        if (n != "." && n != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

// Clears the way for the link: a link or an empty folder goes; anything
// that holds data is renamed beside it, never deleted.
std::expected<void, Failure> clearLinkPath(int toolsFd, const std::string& toolsPath, const Clock& clock) {
    // A link or an empty folder is removed. Anything else, or a removal that failed, is renamed to
    // "qev-auto.set-aside-" plus the time stamp, with each ':' turned into '-'.
    constexpr const char* name = "qev-auto";
    struct stat st {};
    if (::fstatat(toolsFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there, so nothing to clear.
        if (errno == ENOENT) return {};
        return std::unexpected(failureAt(toolsPath + "/" + name, errno));
    }
    if (S_ISLNK(st.st_mode)) {
        if (::unlinkat(toolsFd, name, 0) == 0) return {};
    } else if (S_ISDIR(st.st_mode) && isEmptyFolder(toolsFd, name)) {
        if (::unlinkat(toolsFd, name, AT_REMOVEDIR) == 0) return {};
    }
    const std::string stamp = InternetDateTime::utcSeconds(clock.now());
    std::string aside = std::string(name) + ".set-aside-" + stamp;
    for (char& c : aside)
        if (c == ':') c = '-';
    // RENAME_NOREPLACE makes a second set-aside within the same second fail instead of overwriting
    // the first.
    if (::renameat2(toolsFd, name, toolsFd, aside.c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(failureAt(toolsPath + "/" + name, errno));
    return {};
}

}  // namespace

std::expected<void, Failure> ensureQevAutoLink(const std::string& repoRoot, const std::string& home,
                                               const Clock& clock) {
    const std::string tools = repoRoot + "/tools";
    const std::string link = tools + "/qev-auto";
    // A link that already reaches a tool entry script is kept as is; a dangling one fails this
    // check and is replaced.
    if (exists(link + "/qev.mjs") || exists(link + "/qev-run.mjs")) return {};
    auto toolRoot = resolveQevAutoToolRoot(home);
    // Having no tool root anywhere is not a failure; the link is simply not made.
    if (!toolRoot) return {};
    auto toolsFd = OnboardingFileIO::openFolder(tools, repoRoot, true);
    if (!toolsFd) return std::unexpected(failureAt(tools, toolsFd.error()));
    if (auto cleared = clearLinkPath(toolsFd->get(), tools, clock); !cleared) return cleared;
    // The link holds the tool root's absolute path.
    if (::symlinkat(toolRoot->c_str(), toolsFd->get(), "qev-auto") != 0) return std::unexpected(failureAt(link, errno));
    return {};
}

std::expected<void, Failure> stampProjectIdentity(const std::string& repoRoot, const std::string& projectId,
                                                  const std::string& displayName) {
    const std::string path = repoRoot + "/.qev/config.json";
    auto read = QevSafeRead::regularFileOutcomeBelow(path, repoRoot, kConfigCap);
    // Nothing is stamped unless the config is readable data; a non-object config is left alone
    // too.
    if (!read.isData()) return {};
    json config = BoundedJson::parse(read.bytes);
    if (!config.is_object()) return {};
    // A "project" that is missing or not an object is replaced by an empty object.
    json project = config.contains("project") && config["project"].is_object() ? config["project"] : json::object();
    auto blank = [&](const char* key) {
        return !project.contains(key) || !project[key].is_string() || project[key].get<std::string>().empty();
    };
    // A checkout whose path ends in "/vantorel" always gets this id and name; any other only has
    // blank or non-string fields filled.
    const bool named = LexicalPath::standardize(repoRoot).ends_with("/vantorel");
    if (named || blank("id")) project["id"] = projectId;
    if (named || blank("displayName")) project["displayName"] = displayName;
    config["project"] = std::move(project);
    // The repository's own choice of permissions stays.
    struct stat before {};
    // The existing file's permission bits are reused, and kProjectFileMode only when lstat fails.
    const mode_t mode = ::lstat(path.c_str(), &before) == 0 ? (before.st_mode & 0777) : kProjectFileMode;
    auto written = LinkRefusingWrite::write(repoRoot, repoRoot + "/.qev", "config.json", pretty(config), mode);
    if (!written) return std::unexpected(failureAt(path, written.error()));
    return {};
}

// True only when the root is gone, its parent is an existing folder, and that parent is not empty.
// A missing /mnt/disk/vantorel under an empty /mnt/disk is kept.
bool isGoneForGood(const std::string& root) {
    if (entryExists(root)) return false;
    const std::string parent = LexicalPath::parentFolder(root);
    struct stat st {};
    if (parent.empty() || ::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // An empty folder is what an unmounted disk leaves behind.
    return !isEmptyFolder(AT_FDCWD, parent.c_str());
}

// Each failing step returns its failure at once, so later steps and the config write are skipped.
std::expected<Status, Failure> ensureTracking(QevConfig& config, const Repair& repair) {
    const std::string& home = repair.home;
    std::set<std::string> roots;
    // Empty standardised paths are dropped; the set removes duplicates and sorts.
    for (const auto& root : config.watchRoots)
        if (auto path = standardised(root, home); !path.empty()) roots.insert(path);

    const auto repo = resolveVantorelPath(home);
    if (repo) {
        roots.insert(standardised(*repo, home));
        if (auto done = ensureQevLayout(*repo, kProjectId, kDisplayName, repair.clock); !done)
            return std::unexpected(done.error());
        if (auto done = ensureQevAutoLink(*repo, home, repair.clock); !done) return std::unexpected(done.error());
        // The hooks step runs only when the caller supplied one.
        if (repair.ensureClaudeHooks)
            if (auto done = repair.ensureClaudeHooks(*repo); !done) return std::unexpected(done.error());
    }
    if (auto oxtrel = resolveOxtrelPath(home)) {
        roots.insert(standardised(*oxtrel, home));
        // The findings folder is made only when nothing at all exists at oxtrel/.qev.
        if (!entryExists(*oxtrel + "/.qev")) {
            auto made = OnboardingFileIO::openFolder(*oxtrel + "/.qev/findings", *oxtrel, true);
            if (!made) return std::unexpected(failureAt(*oxtrel + "/.qev/findings", made.error()));
        }
    }

    std::vector<std::string> kept;
    for (const auto& root : roots)
        if (!isGoneForGood(root)) kept.push_back(root);
    // watchRoots come back sorted and free of duplicates, in the set's order.
    config.watchRoots = std::move(kept);
    // A previous toolRoot is kept when none is found now.
    if (auto toolRoot = resolveQevAutoToolRoot(home)) config.toolRoot = *toolRoot;

    std::optional<std::string> note;
    // The reader lexicon is loaded only when there is a tool root to load it from.
    const auto lexicon = config.toolRoot.empty() ? std::nullopt : QevReaderLexicon::load(config.toolRoot);
    QevService::ConfigWriteContext context{repair.clock, [](const QevConfig&) {}};
    auto written = QevService::writeConfigToDisk(config, QevService::RoutingWrite::preserveExisting,
                                                 QevService::RoutingWrite::preserveExisting, repair.readerLanguage,
                                                 lexicon ? &*lexicon : nullptr, context);
    // An incomplete write is kept as a note and the pass goes on; any other write error ends it.
    if (!written) {
        if (written.error().kind != QevService::ConfigWriteError::Kind::incomplete)
            return std::unexpected(Failure{written.error().errorDescription()});
        note = written.error().errorDescription();
    }
    // The identity is stamped after the config write, so it goes last over whatever
    // .qev/config.json then holds.
    if (repo)
        if (auto done = stampProjectIdentity(*repo, kProjectId, kDisplayName); !done)
            return std::unexpected(done.error());

    // status is recomputed from the updated config, so it reflects the pruned roots.
    Status result = status(config, home);
    result.configNote = note;
    return result;
}

}  // namespace qevkit::ProjectSelfTrack
