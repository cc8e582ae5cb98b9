/*
 * Finds which of a repository's dirty paths a session's transcript touched in its last
 * `byteWindow` bytes. It parses lines that may hold a tool call as JSON and collects paths from
 * edit tools and shell commands. attributedDirtyPaths asks windowPaths, which compares the file's
 * stamp with a state kept per transcript. An unchanged file reuses the kept lines. A grown file is
 * continued from committedEnd, once the anchor bytes before it still match. Any other case reads
 * the whole window again. parse visits only lines with a marker: complete lines are kept with
 * their file offsets, and an unterminated last line's paths are kept apart as tailPaths. States
 * sit in one map under `lock_`, which only state, keep and stateCount take.
 */
#include "qevkit/live/readers/transcript_path_attributor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/live/readers/byte_search.h"
#include "qevkit/live/readers/live_transcript_reader.h"

namespace qevkit {

namespace {

// These tools name their target directly in the input; MultiEdit can also list further targets in
// an `edits` array.
constexpr std::array<std::string_view, 4> kMutatingTools{"Edit", "Write", "MultiEdit", "NotebookEdit"};
// The `command` string of these tools goes to shellMutationPaths. Both spellings are listed
// because `among` compares exactly, case included.
constexpr std::array<std::string_view, 4> kShellTools{"Bash", "bash", "Shell", "shell"};
// Every key present as a string is added, not just the first one found.
constexpr std::array<std::string_view, 3> kPathKeys{"file_path", "notebook_path", "path"};
// Length of the tail kept before committedEnd that a later call compares to tell an append from a
// rewrite.
constexpr std::size_t kAnchorLength = 64;
// A line can name a tool call only when it holds one of these.
constexpr std::string_view kToolUseMarker = "\"tool_use\"";
constexpr std::string_view kEscapeMarker = "\\u";

// Exact, case-sensitive membership test over a fixed table.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& table, std::string_view name) {
    return std::find(table.begin(), table.end(), name) != table.end();
}

// Turns backslashes into slashes and drops leading and trailing slashes, keeping interior ones as
// they are. For example, "\src\a.c/" becomes "/src/a.c/" and then "src/a.c". A string of only
// slashes gives "".
std::string trimSlashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    std::size_t b = s.find_first_not_of('/');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of('/');
    return s.substr(b, e - b + 1);
}

// The pointer refers into `object` and is valid only while that JSON value lives; it is null when
// the key is absent or its value is not a string.
const std::string* stringAt(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

// The last line feed before `end`, or npos; a window of one long line (a
// conversation file) is searched back at memory speed.
std::size_t lastNewlineBefore(std::string_view bytes, std::size_t end) {
    // Searches only the first `end` bytes, so the byte at `end` itself is never found. memrchr is
    // a GNU and BSD extension, not standard C.
    const void* at = ::memrchr(bytes.data(), '\n', end);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data()) : std::string_view::npos;
}

// tailPaths are always included whatever `from` is; kept lines count only when they start at or
// after `from`.
std::set<std::string> recent(const TranscriptTailState& state, std::uint64_t from) {
    std::set<std::string> out = state.tailPaths;
    for (const auto& line : state.lines)
        if (line.offset >= from) out.insert(line.paths.begin(), line.paths.end());
    return out;
}

}  // namespace

// Raising capacity to at least 2 makes capacity/2 at least 1, so the trim in keep never erases the
// state it has just stored, which always has the highest tick.
TranscriptPathAttributor::TranscriptPathAttributor(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 2)) {}

// Returns a copy, so the caller can work on it after the lock is released.
std::optional<TranscriptTailState> TranscriptPathAttributor::state(const std::string& transcriptPath) const {
    std::lock_guard guard(lock_);
    auto it = states_.find(transcriptPath);
    if (it == states_.end()) return std::nullopt;
    return it->second;
}

// Each keep takes a new tick, so recency is the order of keep calls. With the default capacity of
// 512, storing a 513th transcript trims the map to the 256 most recently kept.
void TranscriptPathAttributor::keep(TailState state, const std::string& transcriptPath) {
    std::lock_guard guard(lock_);
    state.lastUse = ++tick_;
    states_[transcriptPath] = std::move(state);
    if (states_.size() <= capacity_) return;
    // Keeps the capacity/2 most recently used.
    std::vector<std::pair<std::uint64_t, std::string>> order;
    order.reserve(states_.size());
    for (const auto& [path, kept] : states_) order.emplace_back(kept.lastUse, path);
    // Sorted by descending tick; ticks are unique, so there are no ties.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Erasing goes by key from the separate `order` vector, so no map iterator is invalidated
    // mid-loop.
    for (std::size_t i = capacity_ / 2; i < order.size(); ++i) states_.erase(order[i].second);
}

std::size_t TranscriptPathAttributor::stateCount() const {
    std::lock_guard guard(lock_);
    return states_.size();
}

std::vector<std::string> TranscriptPathAttributor::attributedDirtyPaths(
    const std::string& transcriptPath, const std::vector<std::string>& dirtyPaths, const std::string& cwd,
    const std::string& gitRoot, std::uint64_t byteWindow, LiveTranscriptReader& reader) {
    // An empty dirty list returns at once without reading the transcript.
    if (dirtyPaths.empty()) return {};
    auto recentPaths = windowPaths(transcriptPath, cwd, gitRoot, byteWindow, reader);
    // An unreadable transcript yields an empty list rather than an error.
    if (!recentPaths) return {};
    std::set<std::string> dirty;
    // Dirty paths get the same trimming that normalize applies at its end, so equal paths compare
    // equal as text.
    for (const auto& p : dirtyPaths) dirty.insert(trimSlashes(p));
    std::vector<std::string> out;
    for (const auto& p : *recentPaths)  // a set: already ascending
        if (dirty.contains(p)) out.push_back(p);
    return out;
}

// Joins a relative path to `cwd`, standardizes it, and strips the standardized root plus a slash.
// For example, root "/r" and raw "/r/src/a.c" give "src/a.c". Raw "/r" itself, or "/rx/a", fails
// the prefix test and gives nothing.
std::optional<std::string> TranscriptPathAttributor::normalize(std::string_view raw, const std::string& cwd,
                                                               const std::string& gitRoot) {
    std::string target = raw.starts_with('/') ? std::string(raw) : cwd + "/" + std::string(raw);
    std::string standardTarget = LexicalPath::standardize(target);
    std::string prefix = LexicalPath::standardize(gitRoot);
    // The added slash keeps a sibling such as "/repo2/x" from matching root "/repo".
    if (!prefix.ends_with('/')) prefix += '/';
    if (!standardTarget.starts_with(prefix)) return std::nullopt;
    return trimSlashes(standardTarget.substr(prefix.size()));
}

std::optional<std::set<std::string>> TranscriptPathAttributor::windowPaths(const std::string& path,
                                                                           const std::string& cwd,
                                                                           const std::string& gitRoot,
                                                                           std::uint64_t window,
                                                                           LiveTranscriptReader& reader) {
    // Without a stamp, the tail is parsed once and nothing is kept. The first line counts as a
    // fragment unless the tail starts at offset 0.
    auto fresh = LiveTranscriptReader::stamp(path);
    if (!fresh) {
        auto tail = reader.readTail(path, window);
        if (!tail) return std::nullopt;
        return parse(tail->data, tail->start, cwd, gitRoot, tail->start != 0).all;
    }
    // First offset of the window; for example, size 600000 with window 524288 gives start 75712.
    std::uint64_t start = fresh->size >= window ? fresh->size - window : 0;

    auto stored = state(path);
    // A state built for another cwd, root or window resolved its paths differently and cannot be
    // reused.
    bool reusable = stored && stored->cwd == cwd && stored->gitRoot == gitRoot && stored->window == window;
    if (reusable && stored->stamp == *fresh) {
        // An unchanged stamp reuses the kept lines without reading the file.
        keep(*stored, path);  // refreshes its recency
        return recent(*stored, start);
    }
    if (reusable) {
        // When appended declines, control falls through to the full read below.
        if (auto next = appended(*stored, *fresh, start, path, reader)) {
            auto out = recent(*next, start);
            keep(std::move(*next), path);
            return out;
        }
    }

    // Full read of the window, one byte early to see whether it starts a line.
    bool cut = window < fresh->size;
    // Continuing the example, reading from 75711 shows whether byte 75711 is a line feed, that is,
    // whether 75712 begins a line.
    std::uint64_t readStart = cut ? start - 1 : 0;
    // Bytes appended after the stamp was taken wait for the next scan.
    auto data = reader.read(path, readStart, fresh->size - readStart);
    if (!data) return std::nullopt;
    std::string_view bytes = *data;
    bool fragment = false;
    if (cut) {
        // The first line is a fragment unless the byte just before the window is a line feed.
        fragment = bytes.front() != '\n';
        bytes.remove_prefix(1);
    }
    Parsed parsed = parse(bytes, start, cwd, gitRoot, fragment);
    std::uint64_t end = start + bytes.size();

    TailState made;
    made.stamp = *fresh;
    made.cwd = cwd;
    made.gitRoot = gitRoot;
    made.window = window;
    made.committedEnd = parsed.committedEnd;
    // anchorBytes takes `start` as the file offset of `bytes[0]`, matching the removed leading
    // byte.
    made.anchor = anchorBytes(bytes, start, parsed.committedEnd);
    made.lines = parsed.lines;
    made.tailPaths = parsed.tailPaths;
    // This equals `start` whenever the reader returned the full requested length.
    auto out = recent(made, end >= window ? end - window : 0);
    keep(std::move(made), path);
    return out;
}

// Continues a kept state over bytes appended since. It re-reads only the anchor plus the new
// bytes: with committedEnd 1000 and a 64-byte anchor, the read starts at 936.
std::optional<TranscriptTailState> TranscriptPathAttributor::appended(const TailState& state,
                                                                      const TranscriptFileStamp& fresh,
                                                                      std::uint64_t start, const std::string& path,
                                                                      LiveTranscriptReader& reader) {
    // Only a file that grew, forward in time, with the window still covering
    // the committed end, can be continued.
    if (!(state.stamp.size < fresh.size) || fresh.size < state.committedEnd || fresh.mtime < state.stamp.mtime ||
        state.committedEnd < start)
        return std::nullopt;
    std::uint64_t readOffset = state.committedEnd - state.anchor.size();
    auto data = reader.read(path, readOffset, fresh.size - readOffset);
    if (!data) return std::nullopt;
    // The bytes before the committed end must be the ones parsed before:
    // anything else is a rewrite, not an append.
    if (data->size() < state.anchor.size() || !data->starts_with(state.anchor)) return std::nullopt;
    std::string_view added = std::string_view(*data).substr(state.anchor.size());
    // The added bytes start at committedEnd and are parsed as beginning a line, with no fragment.
    Parsed parsed = parse(added, state.committedEnd, state.cwd, state.gitRoot, false);

    TailState next = state;
    next.stamp = fresh;
    next.lines.clear();
    // Lines that have slid out in front of the window are dropped before the new lines are added
    // in file order.
    for (const auto& line : state.lines)
        if (line.offset >= start) next.lines.push_back(line);
    next.lines.insert(next.lines.end(), parsed.lines.begin(), parsed.lines.end());
    // The old unterminated line lies after committedEnd, so it has just been parsed again as part
    // of `added`; its old tailPaths are replaced, not merged.
    next.tailPaths = parsed.tailPaths;
    // committedEnd and the anchor move only when the new bytes hold a line feed.
    if (parsed.committedEnd > state.committedEnd) {
        next.committedEnd = parsed.committedEnd;
        // `data` begins at `readOffset`, which is why that is the base passed here.
        next.anchor = anchorBytes(*data, readOffset, parsed.committedEnd);
    }
    return next;
}

TranscriptPathAttributor::Parsed TranscriptPathAttributor::parse(std::string_view bytes, std::uint64_t base,
                                                                 const std::string& cwd, const std::string& gitRoot,
                                                                 bool firstIsFragment) {
    Parsed out;
    std::size_t lastNewline = lastNewlineBefore(bytes, bytes.size());
    // Just past the last line feed, or `base` when there is none. For example, base 1000 and bytes
    // "a\nbc" give 1002.
    out.committedEnd = lastNewline == std::string_view::npos ? base : base + lastNewline + 1;
    // Only the lines that hold a marker can name a path: each is found from
    // its marker, and the lines between are never looked at.
    std::size_t pos = 0;
    // The search restarts after each examined line's end, so a line with several markers is parsed
    // only once.
    for (std::size_t marker;
         (marker = findAny(bytes, {kToolUseMarker, kEscapeMarker}, pos)) != std::string_view::npos;) {
        std::size_t newline = lastNewlineBefore(bytes, marker);
        std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        std::size_t end = bytes.find('\n', marker);
        bool complete = end != std::string_view::npos;
        if (!complete) end = bytes.size();
        auto paths = linePaths(bytes.substr(begin, end - begin), cwd, gitRoot);
        out.all.insert(paths.begin(), paths.end());
        // Only the first line of `bytes` can be a fragment.
        bool fragment = begin == 0 && firstIsFragment;
        // Paths from a fragment still reach `all` (the stateless result) but are never kept as a
        // line.
        if (complete && !paths.empty() && !fragment) out.lines.push_back({base + begin, std::move(paths)});
        if (!complete && !fragment) out.tailPaths = std::move(paths);
        // An unterminated line is always the last one, so the scan ends there.
        if (!complete) break;
        pos = end + 1;
    }
    return out;
}

// Returns no paths for an empty line or one without a marker. A line whose parse gives neither an
// object nor an array also yields nothing.
std::set<std::string> TranscriptPathAttributor::linePaths(std::string_view line, const std::string& cwd,
                                                          const std::string& gitRoot) {
    std::set<std::string> paths;
    // Only a line holding the string "tool_use" can name a tool call; the
    // text can be spelled with \u escapes, so such lines are parsed too.
    if (line.empty() || findAny(line, {kToolUseMarker, kEscapeMarker}) == std::string_view::npos) return paths;
    auto value = BoundedJson::parse(line);
    if (value.is_object() || value.is_array()) collectPaths(value, cwd, gitRoot, paths);
    return paths;
}

// Walks every nested object and array, so a tool_use object anywhere in a line, such as inside a
// content array, is found; its own children are visited too.
void TranscriptPathAttributor::collectPaths(const nlohmann::json& root, const std::string& cwd,
                                            const std::string& gitRoot, std::set<std::string>& into) {
    auto add = [&](std::string_view raw) {
        if (auto p = normalize(raw, cwd, gitRoot)) into.insert(std::move(*p));
    };
    // An explicit stack: a hostile line nested a million deep must not
    // exhaust the call stack.
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_array()) {
            for (const auto& element : value) pending.push_back(&element);
            continue;
        }
        if (!value.is_object()) continue;
        const std::string* type = stringAt(value, "type");
        const std::string* name = stringAt(value, "name");
        auto input = value.find("input");
        if (type && *type == "tool_use" && name && input != value.end() && input->is_object()) {
            if (among(kMutatingTools, *name)) {
                for (auto key : kPathKeys)
                    if (const std::string* p = stringAt(*input, key)) add(*p);
                auto edits = input->find("edits");
                // The edits list is read only when every element is an object; one non-object
                // element skips the whole list.
                if (*name == "MultiEdit" && edits != input->end() && edits->is_array() &&
                    std::all_of(edits->begin(), edits->end(), [](const auto& e) { return e.is_object(); })) {
                    for (const auto& edit : *edits)
                        if (const std::string* p = stringAt(edit, "file_path")) add(*p);
                }
            } else if (among(kShellTools, *name)) {
                // The command is only read as text to find the paths it names.
                if (const std::string* command = stringAt(*input, "command"))
                    for (const auto& raw : shellMutationPaths(*command)) add(raw);
            }
        }
        // Iterating an object yields its values, so keys are never pushed.
        for (const auto& child : value)
            if (child.is_object() || child.is_array()) pending.push_back(&child);
    }
}

// Returns the last up to 64 bytes before file offset `end`, where `bytes[0]` sits at `base`. For
// example, base 75712 and end 80000 give n 4288 and from 4224, so it returns offsets 79936 to
// 79999.
std::string TranscriptPathAttributor::anchorBytes(std::string_view bytes, std::uint64_t base, std::uint64_t end) {
    if (base >= end) return {};
    std::uint64_t n = end - base;
    std::uint64_t from = n >= kAnchorLength ? n - kAnchorLength : 0;
    return std::string(bytes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n - from)));
}

}  // namespace qevkit
