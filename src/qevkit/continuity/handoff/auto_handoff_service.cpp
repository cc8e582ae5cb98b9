/*
 * Writes and lists the handoff markdown files: a rotating latest.md in the handoffs folder,
 * stamped per-project batons under the continuity root with an optional manifest beside each, and
 * the project's own latest.md and project.json. Each write goes through replace, which either
 * writes a private file at once or stages it in a ReplaceBatch to land at commit. batonHistory is
 * the shared index: appendBaton checks its newest entry for repeats and pruneBatons walks it per
 * project folder.
 */
#include "qevkit/continuity/handoff/auto_handoff_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "qevkit/continuity/handoff/folder_listing.h"
#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::AutoHandoffService {

namespace {

using OnboardingFileIO::Failure;

// fstatat with AT_SYMLINK_NOFOLLOW counts a link, even a broken one, as present.
bool existsIn(int folderFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Best effort: a rotation step that fails leaves the files as they were.
void moveIn(int folderFd, const std::string& from, const std::string& to) {
    // A missing source is left alone, so the target is not removed when there is nothing to
    // replace it with.
    if (!existsIn(folderFd, from)) return;
    ::unlinkat(folderFd, to.c_str(), 0);
    ::renameat(folderFd, from.c_str(), folderFd, to.c_str());
}

using Landing = OnboardingFileIO::ReplaceBatch::Landing;

// A private file replaced now, or staged in `batch`.
OnboardingFileIO::Result<void> replace(std::string_view data, const std::string& name, int folderFd,
                                       OnboardingFileIO::ReplaceBatch* batch, Landing landing = Landing::required) {
    if (batch) return batch->stage(data, name, folderFd, OnboardingFileIO::kPrivateFileMode, landing);
    return OnboardingFileIO::replaceAtomically(data, name, folderFd, OnboardingFileIO::kPrivateFileMode);
}

std::string withoutExtension(const std::string& name) {
    // Cuts at the last dot only: "a.meta.json" becomes "a.meta", and a name with no dot is kept
    // whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string handoffsDirectory(const std::string& supportFolder) { return supportFolder + "/handoffs"; }
std::string continuityDirectory(const std::string& supportFolder) { return supportFolder + "/continuity"; }

OnboardingFileIO::Result<std::string> writeLatest(std::string_view markdown, const std::string& directory,
                                                  OnboardingFileIO::ReplaceBatch* batch) {
    auto folder = OnboardingFileIO::openPrivateFolder(directory);
    if (!folder) return std::unexpected(folder.error());
    const int fd = folder->get();
    // Shifts from the oldest end, 3 to 4, then 2 to 3, then 1 to 2, so each copy moves before its
    // old slot is filled. The previous latest-4.md is replaced and lost.
    for (int n = 3; n >= 1; --n)
        moveIn(fd, "latest-" + std::to_string(n) + ".md", "latest-" + std::to_string(n + 1) + ".md");
    moveIn(fd, "latest.md", "latest-1.md");
    auto written = replace(markdown, "latest.md", fd, batch);
    if (!written) return std::unexpected(written.error());
    return directory + "/latest.md";
}

std::string batonStamp(TimePoint at) { return ContinuityTime::batonStamp(at); }

std::optional<TimePoint> batonDate(const std::string& batonPath) {
    return ContinuityTime::batonStampTime(withoutExtension(LexicalPath::lastComponent(batonPath)));
}

std::vector<std::string> batonHistory(const std::string& projectID, const std::string& root) {
    const std::string folder = root + "/" + projectID + "/batons";
    struct Entry {
        std::string name;
        TimePoint at;
    };
    std::vector<Entry> entries;
    for (std::string& name : FolderListing::names(folder)) {
        if (!name.ends_with(".md")) continue;
        if (auto at = ContinuityTime::batonStampTime(withoutExtension(name))) entries.push_back({std::move(name), *at});
    }
    // When two names share a time, shorter names come first, then byte order, so "S-2.md" sorts
    // before "S-10.md".
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.at != b.at) return a.at < b.at;
        if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
        return a.name < b.name;
    });
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(folder + "/" + e.name);
    return out;
}

std::string contentKey(std::string_view markdown) {
    std::string out;
    bool first = true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = markdown.find('\n', start);
        const std::string_view line = markdown.substr(start, end == std::string_view::npos ? end : end - start);
        // Example: "a\nGenerated: x\nb" gives "a\nb", so two texts that differ only in those lines
        // compare equal.
        if (!line.starts_with("<!-- vl-continuity/") && !line.starts_with("Generated: ")) {
            if (!first) out += '\n';
            out += line;
            first = false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

OnboardingFileIO::Result<std::optional<std::string>> appendBaton(const ContinuityProject& project,
                                                                 std::string_view markdown,
                                                                 const std::optional<ContinuityManifest>& manifest,
                                                                 TimePoint at, const std::string& root,
                                                                 OnboardingFileIO::ReplaceBatch* batch) {
    const std::string projectFolder = root + "/" + project.id;
    const std::string batonFolder = projectFolder + "/batons";
    auto folder = OnboardingFileIO::openPrivateFolder(batonFolder);
    if (!folder) return std::unexpected(folder.error());
    const int fd = folder->get();

    const std::vector<std::string> history = batonHistory(project.id, root);
    // Only the newest baton is compared. A newest file that cannot be read counts as different,
    // and the new text is written.
    if (!history.empty()) {
        const auto newest = QevSafeRead::regularFile(history.back(), kMaxBatonBytes);
        if (newest && contentKey(*newest) == contentKey(markdown)) return std::optional<std::string>{};
    }
    const std::string stamp = batonStamp(at);
    std::string name = stamp + ".md";
    // Tries "S.md", then "S-1.md", "S-2.md" and so on until no entry with that name exists in the
    // folder. Files staged but not yet committed are not seen by this check.
    for (int n = 1; existsIn(fd, name); ++n) name = stamp + "-" + std::to_string(n) + ".md";

    auto written = replace(markdown, name, fd, batch);
    if (!written) return std::unexpected(written.error());
    if (manifest) {
        // The manifest takes the baton's chosen name, so a suffixed "S-1.md" gets "S-1.json".
        auto json = replace(manifest->encode(), withoutExtension(name) + ".json", fd, batch);
        if (!json) return std::unexpected(json.error());
    }
    // The project's latest copy and its record are best effort.
    if (auto projectFd = OnboardingFileIO::openPrivateFolder(projectFolder)) {
        (void)replace(markdown, "latest.md", projectFd->get(), batch, Landing::bestEffort);
        (void)replace(nlohmann::json(project.toJson()).dump(), "project.json", projectFd->get(), batch,
                      Landing::bestEffort);
    }
    return std::optional<std::string>{batonFolder + "/" + name};
}

std::size_t pruneBatons(const std::string& root, TimePoint now) {
    const TimePoint cutoff = now - kBatonRetention;
    std::size_t removed = 0;
    // Every entry under root is treated as a project id; an entry without a batons folder lists
    // nothing.
    for (const std::string& name : FolderListing::names(root)) {
        for (const std::string& baton : batonHistory(name, root)) {
            const auto at = batonDate(baton);
            // A baton is kept when its date does not parse or falls at or after the cutoff; only
            // batons older than now minus the retention are removed.
            if (!at || *at >= cutoff) continue;
            // Only removed markdown files are counted; the manifest beside each is removed without
            // checking.
            if (::unlink(baton.c_str()) == 0) ++removed;
            ::unlink((withoutExtension(baton) + ".json").c_str());
        }
    }
    return removed;
}

std::vector<ContinuityProject> knownProjects(const std::string& root) {
    std::vector<std::string> names = FolderListing::names(root);
    // Sorted so the result comes out in name order, since the listing order is not fixed.
    std::sort(names.begin(), names.end());
    std::vector<ContinuityProject> out;
    for (const std::string& name : names) {
        const auto bytes = QevSafeRead::regularFile(root + "/" + name + "/project.json", kMaxProjectRecordBytes);
        if (!bytes) continue;
        const auto project = ContinuityProject::fromJson(BoundedJson::parse<nlohmann::ordered_json>(*bytes));
        if (project && project->id == name) out.push_back(*project);
    }
    return out;
}

std::vector<HandoffHistoryItem> listHistory(const std::string& directory, const std::string& continuity) {
    std::vector<HandoffHistoryItem> items;
    for (const char* name : {"latest.md", "latest-1.md", "latest-2.md", "latest-3.md", "latest-4.md"}) {
        const std::string path = directory + "/" + name;
        if (auto at = FolderListing::modified(path))
            items.push_back({name, path, *at, HandoffHistoryItem::Kind::room, std::nullopt});
    }
    for (const ContinuityProject& p : knownProjects(continuity)) {
        if (p.id == "room") continue;
        const std::string path = continuity + "/" + p.id + "/latest.md";
        if (auto at = FolderListing::modified(path))
            items.push_back({"continuity:" + p.id, path, *at, HandoffHistoryItem::Kind::project, "project/" + p.label});
    }
    const std::string loose = directory + "/projects";
    std::vector<std::string> names = FolderListing::names(loose);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!name.ends_with(".md")) continue;
        const std::string path = loose + "/" + name;
        // A loose file whose time cannot be read gets the earliest time and sorts to the end.
        items.push_back({"project:" + name, path, FolderListing::modified(path).value_or(TimePoint::min()),
                         HandoffHistoryItem::Kind::project, std::nullopt});
    }
    // stable_sort keeps the room, project, loose order among entries with equal times.
    std::stable_sort(items.begin(), items.end(),
                     [](const HandoffHistoryItem& a, const HandoffHistoryItem& b) { return a.modified > b.modified; });
    return items;
}

std::string sanitizeProjectName(std::string_view label) {
    std::string out;
    std::size_t count = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(label.data());
    const int32_t length = static_cast<int32_t>(label.size());
    // count counts decoded scalars, ill-formed ones included, and each scalar yields one output
    // character or its own bytes, so the cap is 80 characters, not 80 bytes.
    for (int32_t i = 0; i < length && count < 80; ++count) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past one sequence and sets c negative for an ill-formed one, which then
        // becomes "-". Example: "my app!" gives "my-app-".
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && (u_isalnum(c) || c == '-' || c == '_' || c == '.'))
            out.append(label.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        else
            out += '-';
    }
    return out.empty() ? "project" : out;
}

}  // namespace qevkit::AutoHandoffService
