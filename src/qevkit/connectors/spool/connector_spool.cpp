/*
 * Reads the connector spool folder into per-IDE counts without writing anything. `read` checks
 * that the root and the spool folder are directories, walks the IDE folders in name order, puts
 * unknown names in `unrecognised`, and passes each known folder to `readIDE`. `readIDE` picks the
 * newest `.jsonl` files up to `maxSessionsPerIDE` and reads each file's capped tail.
 * `foldSpoolTail` splits that tail into lines, parses each line with `parseLine`, and adds the
 * result to the IDE's `ConnectorIDEReading`. A path that cannot be read is recorded in `refused`
 * instead of failing the whole read.
 */
#include "qevkit/connectors/spool/connector_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>
#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

using Entry = ProjectDiscovery::EntryKind;

// Read permission is needed to list the folder, and execute permission to reach the files inside
// it.
bool spoolFolderReadable(const std::string& path) { return ::access(path.c_str(), R_OK | X_OK) == 0; }

// The modification time without following a link; the distant past when it
// cannot be asked.
TimePoint spoolModificationTime(const std::string& path) {
    struct stat st {};
    // `lstat` looks at the entry itself; when it fails, the distant past sorts the file last.
    if (::lstat(path.c_str(), &st) != 0) return TimePoint::min();
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                     std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// Reads the tail of an open regular file; none when it cannot be positioned.
std::optional<ConnectorSpool::Tail> tailOf(int fd, std::size_t maxBytes) {
    struct stat st {};
    // `fstat` checks the descriptor that was actually opened, not the path again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    // For example, a 300,000-byte file with a cap of 262,144 starts at 37,856 and is cut; a
    // 100-byte file starts at 0.
    const std::size_t start = size > maxBytes ? size - maxBytes : 0;
    if (::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) return std::nullopt;
    ConnectorSpool::Tail tail;
    tail.cut = start > 0;
    tail.bytes.reserve(std::min(size, maxBytes));
    std::string chunk(ConnectorSpool::readChunkBytes, '\0');
    // Reads until the cap or the end of the file. An interrupted read is retried, and any other
    // error keeps the bytes read so far.
    while (tail.bytes.size() < maxBytes) {
        const std::size_t want = std::min(chunk.size(), maxBytes - tail.bytes.size());
        const ssize_t n = ::read(fd, chunk.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        tail.bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return tail;
}

// Folds one file's tail into the IDE's reading.
void foldSpoolTail(const ConnectorSpool::Tail& tail, const std::string& ide, TimePoint now, ConnectorIDEReading& into) {
    std::string_view rest = tail.bytes;
    bool first = true;
    bool any = false;
    for (;;) {
        const std::size_t lf = rest.find('\n');
        const std::string_view piece = rest.substr(0, lf);
        // A cut tail starts at an arbitrary offset, so its first piece may be part of a line. It
        // is skipped without being counted as malformed.
        const bool dropped = first && tail.cut;
        first = false;
        // Blank pieces are skipped without counting; a last piece with no line feed is still
        // parsed.
        if (!dropped && !piece.empty()) {
            std::optional<ConnectorEvent> event;
            if (isValidUtf8(piece)) event = ConnectorSpool::parseLine(piece, ide, now);
            if (!event) {
                ++into.malformedLines;
            } else {
                any = true;
                ++into.events;
                ++into.byKind[event->kind];
                // Connector tests move only `lastTestAt`; every other kind moves `lastEventAt`.
                auto& last = event->kind == ConnectorEventKind::connectorTest ? into.lastTestAt : into.lastEventAt;
                if (!last || event->at > *last) last = event->at;
            }
        }
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    // A file counts as one session only when it held at least one valid event.
    if (any) ++into.sessions;
}

}  // namespace

const ConnectorIDEReading* ConnectorSpoolReading::reading(const std::string& ide) const {
    // Only a spool that was actually read has per-IDE readings.
    if (kind != Kind::read) return nullptr;
    auto it = ides.find(ide);
    return it == ides.end() ? nullptr : &it->second;
}

std::string ConnectorSpool::root(const std::string& supportFolder) { return supportFolder + "/connectors"; }
std::string ConnectorSpool::spoolDir(const std::string& connectorsRoot) { return connectorsRoot + "/spool"; }
std::string ConnectorSpool::beatPath(const std::string& connectorsRoot, const std::string& ide) {
    return connectorsRoot + "/beat/" + ide;
}

std::string ConnectorSpool::sessionKey(std::string_view ide, std::string_view session) {
    std::string joined;
    joined.reserve(ide.size() + 1 + session.size());
    joined.append(ide).append(":").append(session);
    // The 32 hex digits are the first 128 bits of the digest; the colon separates the IDE from the
    // session.
    return sha256Hex(joined).substr(0, 32);
}

std::optional<ConnectorSpool::Tail> ConnectorSpool::readTail(const std::string& path, std::size_t maxBytes) {
    auto opened = QevSafeRead::regularFileHandle(path, false);
    auto* fd = std::get_if<UniqueFd>(&opened);
    // Any outcome of the open other than a `UniqueFd` gives none.
    if (!fd) return std::nullopt;
    return tailOf(fd->get(), maxBytes);
}

std::optional<TimePoint> ConnectorSpool::parseDate(std::string_view text) {
    return IsoTimestamp::parseInternetDateTime(text);
}

std::optional<std::string> ConnectorSpool::string(const nlohmann::json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    const auto& s = value->get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    return s;
}

std::optional<ConnectorEvent> ConnectorSpool::parseLine(std::string_view line, std::string_view expectedIDE,
                                                        TimePoint now) {
    // Lines over the limit are rejected before any parsing.
    if (line.size() > maxLineBytes) return std::nullopt;
    // simdjson reads a line at memory speed; one parser per thread, reused.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // The third argument lets simdjson copy the line into its own padded buffer, because the view
    // has no padding after it.
    if (parser.parse(line.data(), line.size(), true).get(root) != simdjson::SUCCESS) return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    auto text = [&object](const char* key) -> std::optional<std::string_view> {
        std::string_view value;
        // A missing key or a non-string value both give none.
        if (object.at_key(key).get_string().get(value) != simdjson::SUCCESS) return std::nullopt;
        return value;
    };
    auto optionalText = [&text](const char* key) -> std::optional<std::string> {
        const std::optional<std::string_view> value = text(key);
        if (!value || value->empty()) return std::nullopt;
        return std::string(*value);
    };
    // A missing field compares unequal, so a record without schema or ide is rejected.
    if (text("schema") != schema) return std::nullopt;
    if (text("ide") != expectedIDE) return std::nullopt;
    const std::optional<std::string_view> eventText = text("event");
    if (!eventText) return std::nullopt;
    const std::optional<std::string_view> atText = text("at");
    if (!atText) return std::nullopt;
    const std::optional<TimePoint> at = parseDate(*atText);
    // Times up to 300 seconds after `now` are kept; for example, 12:04:59 passes at 12:00:00 but
    // 12:05:01 does not. Past times of any age pass.
    if (!at || *at - now > maxFutureSkew) return std::nullopt;

    ConnectorEvent event;
    event.ide = std::string(expectedIDE);
    // An event name that is not known is kept as `other` instead of rejecting the line.
    event.kind = fromRawValue<ConnectorEventKind>(*eventText).value_or(ConnectorEventKind::other);
    event.sourceEvent = optionalText("source_event");
    event.at = *at;
    // The views point into the reused thread-local parser, so every kept text is copied into its
    // own string.
    event.session = optionalText("session");
    event.cwd = optionalText("cwd");
    event.tool = optionalText("tool");
    event.path = optionalText("path");
    return event;
}

void ConnectorSpool::readIDE(const std::string& dir, const std::string& ide, TimePoint now, const ProjectDiscovery& fs,
                             ConnectorIDEReading& into) {
    // An unreadable folder is recorded once, and nothing is counted for that IDE.
    if (!spoolFolderReadable(dir)) {
        into.refused.push_back(dir);
        return;
    }
    struct Candidate {
        std::string path;
        TimePoint modified;
    };
    std::vector<Candidate> candidates;
    for (const std::string& name : fs.list(dir)) {
        // Hidden entries and names without `.jsonl` are skipped without a note.
        if (name.starts_with(".") || !name.ends_with(".jsonl")) continue;
        const std::string path = dir + "/" + name;
        switch (fs.kind(path)) {
            case Entry::other: candidates.push_back({path, spoolModificationTime(path)}); break;
            // Missing entries are skipped silently; directories, links and unreadable entries are
            // refused.
            case Entry::missing: break;
            case Entry::directory:
            case Entry::symlink:
            case Entry::unreadable: into.refused.push_back(path); break;
        }
    }
    // Newest first; the stable sort keeps listing order among files with equal times.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.modified > b.modified; });
    // For example, 250 files keep the 200 newest and mark the reading partial.
    if (candidates.size() > maxSessionsPerIDE) {
        candidates.resize(maxSessionsPerIDE);
        into.partiallyRead = true;
    }
    for (const Candidate& c : candidates) {
        const std::optional<Tail> tail = readTail(c.path, maxTailBytes);
        if (!tail) {
            into.refused.push_back(c.path);
            continue;
        }
        if (tail->cut) into.partiallyRead = true;
        foldSpoolTail(*tail, ide, now, into);
    }
}

ConnectorSpoolReading ConnectorSpool::read(const std::string& connectorsRoot, TimePoint now,
                                           const std::optional<std::set<std::string>>& knownIDs,
                                           const ProjectDiscovery& fs) {
    std::set<std::string> known;
    if (knownIDs) {
        known = *knownIDs;
    } else {
        // With `knownIDs` none, every id in the catalog counts as known.
        for (const IDEConnectorEntry& e : IDEConnectorCatalog::all()) known.insert(e.id);
    }
    const std::string spool = spoolDir(connectorsRoot);
    // The root is checked before the spool folder, so a missing root reports no spool without
    // looking further. A link at either folder is refused.
    for (const std::string& path : {connectorsRoot, spool}) {
        switch (fs.kind(path)) {
            case Entry::symlink: return ConnectorSpoolReading::refusedAt(path);
            case Entry::missing: return ConnectorSpoolReading::noSpool();
            case Entry::other:
            case Entry::unreadable: return ConnectorSpoolReading::unreadableAt(path);
            case Entry::directory: break;
        }
    }
    if (!spoolFolderReadable(spool)) return ConnectorSpoolReading::unreadableAt(spool);

    ConnectorSpoolReading out;
    out.kind = ConnectorSpoolReading::Kind::read;
    std::vector<std::string> names = fs.list(spool);
    // Sorting keeps `unrecognised` ascending and reads the folders in name order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.starts_with(".")) continue;
        if (!known.contains(name)) {
            out.unrecognised.push_back(name);
            continue;
        }
        const std::string dir = spool + "/" + name;
        ConnectorIDEReading reading;
        switch (fs.kind(dir)) {
            case Entry::directory: readIDE(dir, name, now, fs, reading); break;
            case Entry::missing: continue;
            // A known name that is not a folder still gets an entry, with its path in `refused`.
            default: reading.refused.push_back(dir); break;
        }
        out.ides[name] = std::move(reading);
    }
    return out;
}

}  // namespace qevkit
