#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/connectors/catalog/connector_event_kind.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit {

// One parsed spool line.
struct ConnectorEvent {
    std::string ide;
    ConnectorEventKind kind = ConnectorEventKind::other;
    std::optional<std::string> sourceEvent;
    TimePoint at;
    std::optional<std::string> session;
    std::optional<std::string> cwd;
    std::optional<std::string> tool;
    std::optional<std::string> path;
    bool operator==(const ConnectorEvent&) const = default;
};

// What the spool says about one IDE.
struct ConnectorIDEReading {
    int sessions = 0;  // files that held at least one valid event
    int events = 0;    // valid events of every kind
    std::map<ConnectorEventKind, int> byKind;
    std::optional<TimePoint> lastEventAt;  // newest event that is no connector test
    std::optional<TimePoint> lastTestAt;   // newest connector test
    int malformedLines = 0;
    bool partiallyRead = false;        // files left out, or a file read from its tail
    std::vector<std::string> refused;  // paths not read, in the order met
    bool operator==(const ConnectorIDEReading&) const = default;
};

// The whole spool read once.
struct ConnectorSpoolReading {
    enum class Kind { refused, unreadable, read, noSpool };
    Kind kind = Kind::noSpool;
    std::string path;                                 // refused, unreadable: the root or the spool folder
    std::map<std::string, ConnectorIDEReading> ides;  // read: by IDE id
    std::vector<std::string> unrecognised;            // read: names that are no known id, ascending

    static ConnectorSpoolReading refusedAt(std::string p) { return {Kind::refused, std::move(p), {}, {}}; }
    static ConnectorSpoolReading unreadableAt(std::string p) { return {Kind::unreadable, std::move(p), {}, {}}; }
    static ConnectorSpoolReading noSpool() { return {}; }
    // The IDE's reading when the spool was read and holds one.
    const ConnectorIDEReading* reading(const std::string& ide) const;
    bool operator==(const ConnectorSpoolReading&) const = default;
};

// The connector event spool the agents' hooks append to, and the reader
// that turns it into counts. The connectors root is
// `<support folder>/connectors`; under it `spool/<ide>/<name>.jsonl` hold one
// "vl.connector.event/1" object per line and `beat/<ide>` is touched each
// time an IDE's hook runs. The reader never writes, follows no link, opens
// without blocking, reads regular files only and is bounded everywhere:
// 200 files per IDE, the last 256 KiB of each, 8,192 bytes per line.
namespace ConnectorSpool {

inline constexpr std::string_view schema = "vl.connector.event/1";
inline constexpr std::size_t maxTailBytes = 262'144;
inline constexpr std::size_t maxSessionsPerIDE = 200;
inline constexpr std::size_t maxLineBytes = 8'192;
inline constexpr std::size_t readChunkBytes = 65'536;
inline constexpr auto maxFutureSkew = std::chrono::seconds(300);

// `<supportFolder>/connectors`, by plain concatenation.
std::string root(const std::string& supportFolder);
std::string spoolDir(const std::string& connectorsRoot);
std::string beatPath(const std::string& connectorsRoot, const std::string& ide);
// The first 32 lower-case hexadecimal digits of SHA-256 of "<ide>:<session>".
std::string sessionKey(std::string_view ide, std::string_view session);

struct Tail {
    std::string bytes;
    bool cut = false;  // the file was longer than the cap
    bool operator==(const Tail&) const = default;
};
// The last `maxBytes` bytes of a regular file, opened without following a
// link on the way or at the leaf and without blocking; none otherwise.
std::optional<Tail> readTail(const std::string& path, std::size_t maxBytes);

// One line (without its line feed) that must name `expectedIDE`; none when
// it is no valid record.
std::optional<ConnectorEvent> parseLine(std::string_view line, std::string_view expectedIDE, TimePoint now);
// ISO 8601 in UTC, with or without fractional seconds.
std::optional<TimePoint> parseDate(std::string_view text);
// The value when it is a non-empty text.
std::optional<std::string> string(const nlohmann::json* value);

// Reads the whole spool. `knownIDs` none: every catalog id.
ConnectorSpoolReading read(const std::string& connectorsRoot, TimePoint now,
                           const std::optional<std::set<std::string>>& knownIDs, const ProjectDiscovery& fs);
// Reads one IDE folder into `into`.
void readIDE(const std::string& dir, const std::string& ide, TimePoint now, const ProjectDiscovery& fs,
             ConnectorIDEReading& into);

}  // namespace ConnectorSpool

}  // namespace qevkit
