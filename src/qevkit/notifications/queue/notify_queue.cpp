/*
 * Reads notification drop files from the queue folder under the support folder, builds an Item
 * from each JSON object, and settles items by deleting them or moving them to the missed folder.
 * Unreadable drops older than kQuarantineAge move to the corrupt folder. listPending creates the
 * queue and reads it, prune expires items by age and then by count, and the missed-drop functions
 * read back what was moved aside. moveNoClobber does every move, never replacing an existing file.
 */
#include "qevkit/notifications/queue/notify_queue.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <unicode/uchar.h>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::QevNotifyQueue {

namespace {

using nlohmann::json;

// A drop whose schema is present and non-empty but does not start with this prefix is skipped and
// left where it is.
constexpr std::string_view kSchemaPrefix = "vantorel.qev-notify";

// The ".json" suffix check is case-sensitive.
bool endsWithJson(std::string_view name) { return name.size() >= 5 && name.substr(name.size() - 5) == ".json"; }

// Errors are ignored; a later opendir or rename in that folder fails instead.
void createFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

// nullopt when the folder cannot be opened, which is kept apart from an empty folder.
std::optional<std::vector<std::string>> listNames(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

TimePoint modificationTime(const struct stat& st) { return timePointOf(st.st_mtim); }

// Falls back as follows: the id to the file name, the title to "QEV", the body to the headline and
// then to empty text, and createdAt to the file's modification time when created_at is absent or
// does not parse. An explicit partial flag wins over the word PARTIAL in the title. deepLink
// passes "qev" for a missing value, so a custom normaliser is never handed nullopt from here.
Item buildItem(const json& object, const std::string& path, const std::string& name, std::optional<TimePoint> modified,
               const LinkNormalizer& normalizer) {
    Item item;
    item.filePath = path;
    item.id = JsonMembers::text(object, "id").value_or(name);
    item.title = JsonMembers::text(object, "title").value_or("QEV");
    item.headline = JsonMembers::text(object, "headline");
    item.body = JsonMembers::text(object, "body").value_or(item.headline.value_or(""));
    item.deepLink = normalizeWith(normalizer, JsonMembers::text(object, "deepLink").value_or("qev"));
    if (auto created = JsonMembers::text(object, "created_at"))
        item.createdAt = IsoTimestamp::parseInternetDateTime(*created);
    if (!item.createdAt) item.createdAt = modified;
    item.severity = severity(object, item.title);
    if (auto partial = JsonMembers::flag(object, "partial")) {
        item.partial = *partial;
    } else {
        auto words = titleWords(item.title);
        item.partial = std::find(words.begin(), words.end(), "PARTIAL") != words.end();
    }
    item.project = JsonMembers::text(object, "project");
    item.reviewed = JsonMembers::flag(object, "reviewed");
    item.reviewID = JsonMembers::text(object, "review_id");
    // The fingerprints are kept only when every element is a string; a single non-string drops the
    // whole list.
    if (auto it = object.find("issue_fingerprints"); it != object.end() && it->is_array()) {
        std::vector<std::string> prints;
        bool allStrings = true;
        for (const auto& value : *it) {
            if (!value.is_string()) {
                allStrings = false;
                break;
            }
            prints.push_back(value.get<std::string>());
        }
        if (allStrings) item.issueFingerprints = std::move(prints);
    }
    return item;
}

// Names come from `only` or from listing the folder. Names without ".json" or containing "/" are
// skipped, as are paths that lstat does not find to be regular files, symbolic links included. The
// result is sorted by file name, so its order does not depend on directory order.
std::vector<Item> readDrops(const std::string& folder, const std::optional<std::set<std::string>>& only,
                            const std::optional<std::string>& quarantineInto, TimePoint now,
                            const LinkNormalizer& normalizer) {
    std::vector<std::string> names;
    if (only) {
        names.assign(only->begin(), only->end());
    } else if (auto listed = listNames(folder)) {
        names = std::move(*listed);
    } else {
        return {};
    }
    std::vector<Item> items;
    for (const auto& name : names) {
        if (!endsWithJson(name) || name.find('/') != std::string::npos) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const TimePoint modified = modificationTime(st);
        auto outcome = QevSafeRead::regularFileOutcome(path, kMaxDropBytes);
        json object;
        if (outcome.isData()) object = BoundedJson::parse(outcome.bytes);
        // A drop that vanished or became a non-regular file is skipped without moving. Any other
        // unreadable drop moves to quarantine only when a folder is given and its modification
        // time is at least kQuarantineAge away from now in either direction; the missed-folder
        // reads pass none.
        if (!outcome.isData() || object.is_discarded() || !object.is_object()) {
            // A link or special file swapped in after the check is not ours to move.
            if (outcome.kind == QevSafeRead::Outcome::Kind::notARegularFile ||
                outcome.kind == QevSafeRead::Outcome::Kind::absent)
                continue;
            if (quarantineInto) {
                auto distance = modified > now ? modified - now : now - modified;
                if (distance >= kQuarantineAge) moveNoClobber(path, *quarantineInto);
            }
            continue;
        }
        if (auto schema = JsonMembers::text(object, "schema");
            schema && !schema->empty() && !schema->starts_with(kSchemaPrefix))
            continue;
        items.push_back(buildItem(object, path, name, modified, normalizer));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.fileName() < b.fileName(); });
    return items;
}

}  // namespace

// The corrupt and missed folders live inside the queue folder.
Folders Folders::in(const std::string& supportFolder) {
    const std::string queue = supportFolder + "/qev-notify-queue";
    return {queue, queue + "/corrupt", queue + "/missed"};
}

std::string ensureQueueDirectory(const std::string& supportFolder) {
    std::string queue = Folders::in(supportFolder).queue;
    createFolder(queue);
    return queue;
}

std::vector<Item> listPending(const std::string& supportFolder, TimePoint now, const LinkNormalizer& normalizer) {
    const Folders folders = Folders::in(supportFolder);
    ensureQueueDirectory(supportFolder);
    return readDrops(folders.queue, std::nullopt, folders.corrupt, now, normalizer);
}

// A domain inside a payload object wins over a top-level domain.
std::optional<std::string> readDomain(const std::string& path) {
    auto outcome = QevSafeRead::regularFileOutcome(path, kMaxDropBytes);
    if (!outcome.isData()) return std::nullopt;
    json object = BoundedJson::parse(outcome.bytes);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    if (auto payload = object.find("payload"); payload != object.end() && payload->is_object())
        if (auto domain = JsonMembers::text(*payload, "domain")) return domain;
    return JsonMembers::text(object, "domain");
}

// Upper-cases the title, then splits it into runs of alphabetic code points; digits, punctuation
// and spaces all separate words. Example: "High: 2 partial" gives HIGH and PARTIAL.
std::vector<std::string> titleWords(std::string_view title) {
    const icu::UnicodeString upper = IcuUtf8::unicode(UnicodeText::uppercased(title));
    std::vector<std::string> words;
    icu::UnicodeString current;
    for (int32_t i = 0; i < upper.length();) {
        UChar32 c = upper.char32At(i);
        if (u_isalpha(c)) {
            current.append(c);
        } else if (!current.isEmpty()) {
            words.push_back(IcuUtf8::utf8(current));
            current.remove();
        }
        i = upper.moveIndex32(i, 1);
    }
    if (!current.isEmpty()) words.push_back(IcuUtf8::utf8(current));
    return words;
}

// The first non-empty value among the three keys wins, trimmed and upper-cased, even when it is
// not a known word. Otherwise the first title word found in either known set is used; for example
// "Review LOW risk" gives LOW.
std::optional<std::string> severity(const json& object, std::string_view title) {
    for (const char* key : {"max_severity", "severity_max", "severity"}) {
        if (auto value = JsonMembers::text(object, key)) {
            std::string word = UnicodeText::uppercased(UnicodeText::trimmed(*value));
            if (!word.empty()) return word;
        }
    }
    for (const auto& word : titleWords(title))
        if (belowHighSeverities().contains(word) || knownGuardedSeverities().contains(word)) return word;
    return std::nullopt;
}

// Tries the original name, then stem~1.json to stem~31.json, each with RENAME_NOREPLACE. Where the
// file system refuses that flag, it links and then unlinks the source; if the source cannot be
// removed, the new link is removed and false is returned. Any other error, or 32 taken names,
// gives false.
bool moveNoClobber(const std::string& file, const std::string& folder) {
    createFolder(folder);
    std::string name = file.substr(file.rfind('/') + 1);
    std::string stem = name;
    if (auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
    for (int n = 0; n < 32; ++n) {
        const std::string target = folder + "/" + (n == 0 ? name : stem + "~" + std::to_string(n) + ".json");
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
        // A file system without exclusive renames: a hard link never replaces.
        if (::link(file.c_str(), target.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0) return true;
            ::unlink(target.c_str());
            return false;
        }
        if (errno == EEXIST) continue;
        return false;
    }
    return false;
}

// A bannered or below-high item is deleted, and a file already gone also counts as settled. A
// guarded item that was never shown moves to missed.
bool settle(const Item& item, bool bannered, const std::string& supportFolder) {
    if (bannered || isBelowHigh(item)) {
        if (::unlink(item.filePath.c_str()) == 0) return true;
        struct stat st {};
        return ::lstat(item.filePath.c_str(), &st) != 0 && errno == ENOENT;
    }
    return moveNoClobber(item.filePath, Folders::in(supportFolder).missed);
}

// First pass: below-high or partial items expire after maxAge, all others after guardedMaxAge, and
// items without a time are skipped. Second pass: the queue is listed again and the first items by
// file name beyond maxFiles are settled; with maxFiles 100 and 103 remaining, the first three are
// settled. Returns how many were settled in both passes.
int prune(const std::string& supportFolder, TimePoint now, int maxFiles, std::chrono::seconds maxAge,
          std::chrono::seconds guardedMaxAge, const LinkNormalizer& normalizer) {
    int settled = 0;
    for (const auto& item : listPending(supportFolder, now, normalizer)) {
        if (!item.createdAt) continue;
        const auto limit = (isBelowHigh(item) || item.partial) ? maxAge : guardedMaxAge;
        if (now - *item.createdAt > limit && settle(item, false, supportFolder)) ++settled;
    }
    auto remaining = listPending(supportFolder, now, normalizer);
    if (static_cast<int>(remaining.size()) > maxFiles) {
        const std::size_t excess = remaining.size() - static_cast<std::size_t>(maxFiles);
        for (std::size_t i = 0; i < excess; ++i)
            if (settle(remaining[i], false, supportFolder)) ++settled;
    }
    return settled;
}

// Only ".json" names are kept; a missing folder gives an empty set.
std::set<std::string> missedDropNames(const std::string& supportFolder) {
    std::set<std::string> names;
    if (auto listed = listNames(Folders::in(supportFolder).missed))
        for (auto& name : *listed)
            if (endsWithJson(name)) names.insert(std::move(name));
    return names;
}

// Reads only the named drops, with no quarantine, so nothing in missed is moved again; the zero
// time is only used for quarantine.
std::vector<Item> missedDrops(const std::string& supportFolder, const std::set<std::string>& names,
                              const LinkNormalizer& normalizer) {
    if (names.empty()) return {};
    return readDrops(Folders::in(supportFolder).missed, names, std::nullopt, TimePoint{}, normalizer);
}

std::vector<Item> missedDrops(const std::string& supportFolder, const LinkNormalizer& normalizer) {
    return readDrops(Folders::in(supportFolder).missed, std::nullopt, std::nullopt, TimePoint{}, normalizer);
}

}  // namespace qevkit::QevNotifyQueue
