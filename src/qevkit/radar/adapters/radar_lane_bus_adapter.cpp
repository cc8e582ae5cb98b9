/*
 * Reads a folder tree of Markdown messages into radar rows, one row per file. ingest first stops
 * at a missing, linked or unreadable root. walk then collects .md files a few levels deep and
 * counts the entries it must refuse. The sorted list and each file's stamp form a fingerprint that
 * lets an unchanged tree be skipped. Each file is read up to a size cap. Its date comes from a
 * timestamped file name or its modification time, and its title from an early heading or its name.
 * Read failures and refused entries make the outcome partial.
 */
#include "qevkit/radar/adapters/radar_lane_bus_adapter.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// True for an empty view, so callers check lengths before relying on it.
bool laneIsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips spaces and tabs at both ends and a carriage return at the end only, which removes the
// '\r' of a CRLF line.
std::string_view laneTrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

RadarLaneBusAdapter::RadarLaneBusAdapter(const std::string& busRoot, ProjectDiscovery fs, std::string home)
    : busRoot_(LexicalPath::standardize(busRoot)), fs_(std::move(fs)), home_(std::move(home)) {}

std::string RadarLaneBusAdapter::defaultBusRoot(const std::string& home) { return home + "/.tessary/lane-bus"; }

// Hidden entries are skipped at every level, and a folder named "bin" is skipped at the top.
// Entries of kind other ending in ".md" are kept as paths relative to the root. Each of these
// counts as refused: an unreadable entry, a symlink ending in ".md" or without a dot, and a
// subfolder without read permission. Other symlinks and missing entries are ignored.
void RadarLaneBusAdapter::walk(const std::string& relative, int depth, std::vector<std::string>& files,
                               long long& refused) const {
    const std::string folder = relative.empty() ? busRoot_ : busRoot_ + "/" + relative;
    for (const auto& name : fs_.list(folder)) {
        if (name.starts_with('.')) continue;
        if (relative.empty() && name == "bin") continue;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        const std::string path = folder + "/" + name;
        switch (fs_.kind(path)) {
            case ProjectDiscovery::EntryKind::other:
                if (name.ends_with(".md")) files.push_back(rel);
                break;
            case ProjectDiscovery::EntryKind::missing: break;
            case ProjectDiscovery::EntryKind::unreadable: ++refused; break;
            case ProjectDiscovery::EntryKind::symlink:
                if (name.ends_with(".md") || name.find('.') == std::string::npos) ++refused;
                break;
            case ProjectDiscovery::EntryKind::directory:
                // The root is depth 0 and subfolders up to depth 3 are listed, so a kept file is
                // at most four names deep, as in "a/b/c/x.md".
                if (depth + 1 > 3) break;
                if (::access(path.c_str(), R_OK) != 0) {
                    ++refused;
                    break;
                }
                walk(rel, depth + 1, files, refused);
                break;
        }
    }
}

RadarIngestReport RadarLaneBusAdapter::ingest(RadarIndex& index, TimePoint now) const {
    if (auto refusal = RadarAdapterSupport::folderRefusal(busRoot_, fs_, home_))
        return RadarAdapterSupport::recordFolderRefusal(id, rootID, *refusal, index, now);
    std::vector<std::string> files;
    long long refused = 0;
    walk("", 0, files, refused);
    // Sorted so the fingerprint and the row order do not depend on listing order.
    std::sort(files.begin(), files.end());

    std::optional<std::string> fingerprint;
    // A walk that refused any entry gets no fingerprint, so it is never skipped and is read in
    // full next time.
    if (refused == 0) {
        std::vector<std::string> parts{"bus.v1.1"};
        for (const auto& rel : files)
            parts.push_back(rel + "|" + RadarAdapterSupport::stamp(busRoot_ + "/" + rel).value_or("?"));
        fingerprint = RadarFingerprint::of(parts);
        if (auto skipped = RadarAdapterSupport::skipIfUnchanged(id, rootID, fingerprint, index)) return *skipped;
    }
    // Refused entries count as failures alongside files that fail to read. The detail gives
    // failures out of refused plus listed files: 1 refused entry and 2 of 5 files unreadable give
    // 3 of 6.
    long long failures = refused;
    std::vector<RadarRow> rows;
    for (const auto& rel : files) {
        const std::string path = busRoot_ + "/" + rel;
        const auto read = QevSafeRead::regularFileOutcome(path, maxMessageBytes);
        if (!read.isData()) {
            ++failures;
            continue;
        }
        const std::string text = RadarAdapterSupport::utf8(read.bytes);
        const std::string fileName = LexicalPath::lastComponent(rel);
        RadarRow row;
        row.id = RadarAdapterSupport::rowID(id, rel);
        row.source = RadarSource::bus;
        row.rootID = rootID;
        // The first path component is the project; a file at the root uses its own name.
        row.project = rel.substr(0, rel.find('/'));
        row.pointer = rel;
        row.category = RadarCategoryKey::message;
        row.categoryBasis = RadarCategoryBasis::recorded;
        row.severity = RadarSeverity::notRated;
        row.reviewState = RadarReviewState::notAReview;
        std::tie(row.occurredAt, row.dating) = dating(fileName, path);
        // The title is cut to 300 characters and the body to maxBodyCharacters, both after home
        // and secret redaction.
        row.title = RadarAdapterSupport::projection(title(text, fileName), 300, home_);
        row.body = RadarAdapterSupport::projection(text, RadarAdapterSupport::maxBodyCharacters, home_);
        row.trust = RadarTrust::localRecord;
        // The digest covers the raw bytes, before UTF-8 repair.
        row.sourceDigest = RadarAdapterSupport::digest(read.bytes);
        row.settleDating();
        rows.push_back(std::move(row));
    }
    const auto outcome = failures > 0 ? RadarIngestOutcome::partial(RadarIngestOutcome::partialDetail(
                                            failures, refused + static_cast<long long>(files.size())))
                                      : RadarIngestOutcome::read();
    return RadarAdapterSupport::record(id, rootID, rows, outcome, index, now, fingerprint);
}

std::pair<std::optional<TimePoint>, RadarDating> RadarLaneBusAdapter::dating(std::string_view fileName,
                                                                             const std::string& path) {
    // A name that starts with eight digits, a hyphen and four digits is read as year, month, day,
    // hour and minute in local time, and mktime decides daylight saving.
    if (fileName.size() >= 13 && fileName[8] == '-' && laneIsDigits(fileName.substr(0, 8)) &&
        laneIsDigits(fileName.substr(9, 4))) {
        std::tm local{};
        local.tm_year = std::stoi(std::string(fileName.substr(0, 4))) - 1900;
        local.tm_mon = std::stoi(std::string(fileName.substr(4, 2))) - 1;
        local.tm_mday = std::stoi(std::string(fileName.substr(6, 2)));
        local.tm_hour = std::stoi(std::string(fileName.substr(9, 2)));
        local.tm_min = std::stoi(std::string(fileName.substr(11, 2)));
        local.tm_isdst = -1;
        const bool inRange = local.tm_mon >= 0 && local.tm_mon < 12 && local.tm_mday >= 1 && local.tm_mday <= 31 &&
                             local.tm_hour < 24 && local.tm_min < 60;
        const std::tm asked = local;
        // Out-of-range fields skip mktime. mktime normalises overflowing fields in place, so a
        // changed day or month shows the date was rolled; its -1 error result is rejected too.
        const std::time_t seconds = inRange ? std::mktime(&local) : static_cast<std::time_t>(-1);
        // A day the month does not have is no date, not the next month's.
        if (seconds != static_cast<std::time_t>(-1) && local.tm_mday == asked.tm_mday && local.tm_mon == asked.tm_mon)
            return {std::chrono::system_clock::from_time_t(seconds), RadarDating::recorded};
    }
    // Otherwise the file's modification time, and undated when lstat fails.
    if (const auto at = RadarAdapterSupport::modified(path)) return {*at, RadarDating::fileModified};
    return {std::nullopt, RadarDating::undated};
}

std::string RadarLaneBusAdapter::title(std::string_view text, std::string_view fileName) {
    int seen = 0;
    std::string_view rest = text;
    // Looks at up to 12 non-empty lines. The first line that starts with '#' after leading blanks
    // gives the title, with every leading '#' and the surrounding blanks removed; a heading of
    // only '#' is passed over.
    while (!rest.empty() && seen < 12) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty()) continue;
        ++seen;
        std::string_view trimmed = laneTrimBlanks(line);
        if (!trimmed.starts_with('#')) continue;
        while (trimmed.starts_with('#')) trimmed.remove_prefix(1);
        trimmed = laneTrimBlanks(trimmed);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    std::string stem(fileName);
    // Fallback from the file name. The extension is dropped unless the dot comes first. A leading
    // 14-character prefix is cut when the stem is longer than that and starts with eight digits.
    // Hyphens become spaces, so "12345678-1234-weekly-sync.md" gives "weekly sync".
    if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    if (stem.size() > 14 && laneIsDigits(std::string_view(stem).substr(0, 8))) stem = stem.substr(14);
    std::replace(stem.begin(), stem.end(), '-', ' ');
    return stem;
}

}  // namespace qevkit
