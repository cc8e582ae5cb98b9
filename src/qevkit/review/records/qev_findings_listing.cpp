/*
 * Lists a watch root's finding records, either over the live file system or through a
 * ProjectDiscovery probe. Both ways first pass the store and its findings folder through refusal,
 * which turns a missing, linked or unreadable path into a listing case instead of paths. The
 * accessors then read whichever variant case was chosen.
 */
#include "qevkit/review/records/qev_findings_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/home_relative_path.h"

namespace qevkit {

namespace {
using Kind = ProjectDiscovery::EntryKind;
}  // namespace

// Case-sensitive prefix and suffix check; qev_.json, with nothing between the two, still counts.
bool QevFindingsListing::isRecordFileName(std::string_view name) {
    return name.starts_with("qev_") && name.ends_with(".json");
}

std::optional<QevFindingsListing> QevFindingsListing::refusal(const std::string& store, const std::string& folder,
                                                              const ProjectDiscovery& probe) {
    // The store is checked before the folder. A missing store or a missing findings folder both
    // answer NoStore.
    for (const std::string* path : {&store, &folder}) {
        switch (probe.kind(*path)) {
            case Kind::missing: return QevFindingsListing(NoStore{});
            case Kind::symlink: return QevFindingsListing(RefusedSymlink{*path});
            case Kind::other:
            // Anything other than a directory at either path is reported as Unreadable with that
            // path.
            case Kind::unreadable: return QevFindingsListing(Unreadable{*path});
            case Kind::directory: break;
        }
    }
    // Readability is always the real file system's, whatever the probe.
    if (::access(folder.c_str(), R_OK) != 0) return QevFindingsListing(Unreadable{folder});
    return std::nullopt;
}

QevFindingsListing QevFindingsListing::read(const std::string& root) { return read(root, SeenRecord{}); }

QevFindingsListing QevFindingsListing::read(const std::string& root, const SeenRecord& seen) {
    // Built once, on the first live read, and shared by every later one.
    static const ProjectDiscovery live = ProjectDiscovery::live();
    const std::string store = root + "/.qev";
    const std::string folder = store + "/findings";
    if (auto refused = refusal(store, folder, live)) return std::move(*refused);

    // The folder is opened once and its entries are examined relative to it,
    // without a link being followed; one that cannot be opened lists nothing.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that cannot be opened lists nothing rather than refusing, for instance when it
    // became a link after refusal checked it and O_NOFOLLOW fails.
    if (fd < 0) return QevFindingsListing(Records{});
    // Once fdopendir succeeds, the stream owns fd and closedir closes it; only this failure path
    // closes fd itself.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return QevFindingsListing(Records{});
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isRecordFileName(entry->d_name)) names.emplace_back(entry->d_name);
    // Byte order, so qev_10.json sorts before qev_9.json.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) {
        struct stat st {};
        // An entry gone between readdir and fstatat is skipped. Directories and links are dropped;
        // every other kind is kept.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) continue;
        paths.push_back(folder + "/" + name);
        // Called only for kept entries, with the very stat that kept them.
        if (seen) seen(st);
    }
    ::closedir(dir);
    return QevFindingsListing(Records{std::move(paths)});
}

QevFindingsListing QevFindingsListing::read(const std::string& root, const ProjectDiscovery& probe) {
    const std::string store = root + "/.qev";
    const std::string folder = store + "/findings";
    if (auto refused = refusal(store, folder, probe)) return std::move(*refused);

    std::vector<std::string> names = probe.list(folder);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !isRecordFileName(n); }),
                names.end());
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) {
        std::string path = folder + "/" + name;
        // Only entries the probe calls other are kept. Unlike the live read, no stat is handed on.
        if (probe.kind(path) == Kind::other) paths.push_back(std::move(path));
    }
    return QevFindingsListing(Records{std::move(paths)});
}

const std::vector<std::string>* QevFindingsListing::records() const {
    auto* r = std::get_if<Records>(&value_);
    return r ? &r->paths : nullptr;
}

std::optional<std::vector<std::string>> QevFindingsListing::takeRecords() && {
    auto* r = std::get_if<Records>(&value_);
    if (!r) return std::nullopt;
    return std::move(r->paths);
}

std::optional<std::int64_t> QevFindingsListing::recordCount() const {
    if (auto* r = std::get_if<Records>(&value_)) return static_cast<std::int64_t>(r->paths.size());
    // A missing store counts as zero records; the link and unreadable cases have no count.
    if (std::holds_alternative<NoStore>(value_)) return 0;
    return std::nullopt;
}

std::optional<std::string> QevFindingsListing::words(const std::string& home) const {
    if (auto* link = std::get_if<RefusedSymlink>(&value_))
        return L10n::shared().t("qev.review.notReadIsALink", {{"arg1", abbreviatingHome(link->path, home)}});
    if (auto* unreadable = std::get_if<Unreadable>(&value_))
        return L10n::shared().t("qev.review.notReadCouldNotBe", {{"arg1", abbreviatingHome(unreadable->path, home)}});
    return std::nullopt;
}

}  // namespace qevkit
