#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/live/readers/byte_search.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

namespace {

constexpr std::array<std::string_view, 5> kCwdKeys{"cwd", "workspacePath", "rootPath", "folder", "directory"};
constexpr std::array<std::string_view, 2> kBranchKeys{"gitBranch", "branch"};
constexpr std::array<std::string_view, 3> kUriKeys{"workspaceUri", "folderUri", "resource"};
constexpr std::array<std::string_view, 3> kWorkspaceKeys{"path", "folder", "cwd"};
// Every top-level member the parser looks at, in no particular order.
constexpr std::array<std::string_view, 10> kCursorMembers{"cwd",       "workspacePath", "rootPath", "folder",
                                                          "directory", "gitBranch",     "branch",   "workspaceUri",
                                                          "folderUri", "resource"};

std::optional<std::string> nonEmptyString(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const auto& s = it->get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    return s;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether a window cut from inside a file holds a line from its start: one
// begins after the window's first line feed.
bool holdsWholeLine(std::string_view window) {
    const auto feed = window.find('\n');
    return feed != std::string_view::npos && feed + 1 < window.size();
}

}  // namespace

std::optional<LiveMonitor::TailMeta> LiveMonitor::tailClaudeMeta(const std::string& path) const {
    return transcripts->memoized("claude-tail-meta", path, [&] { return tailClaudeMetaUncached(path); });
}

std::optional<LiveMonitor::TailMeta> LiveMonitor::tailClaudeMetaUncached(const std::string& path) const {
    return tailMetaWithin(path, claudeTailWindowLimit);
}

std::optional<LiveMonitor::TailMeta> LiveMonitor::tailMetaWithin(const std::string& path,
                                                                 std::uint64_t widestWindow) const {
    // A last line longer than the window (a large tool result) leaves no
    // whole line in it: the window is doubled until one fits, up to a bound.
    auto tail = transcripts->readTail(path, claudeTailWindow);
    for (std::uint64_t window = claudeTailWindow;
         tail && tail->start > 0 && !holdsWholeLine(tail->data) && window < widestWindow;) {
        window = std::min(window * 2, widestWindow);
        tail = transcripts->readTail(path, window);
    }
    if (!tail) return std::nullopt;
    std::string text = repairedUtf8(tail->data);
    // From the last line back; the first may be the cut end of a longer line
    // and simply fails to parse.
    std::size_t end = text.size();
    while (end > 0) {
        const auto* found = static_cast<const char*>(::memrchr(text.data(), '\n', end));
        std::size_t nl = found ? static_cast<std::size_t>(found - text.data()) : std::string::npos;
        std::size_t begin = nl == std::string::npos ? 0 : nl + 1;
        std::string_view line(text.data() + begin, end - begin);
        end = nl == std::string::npos ? 0 : nl;
        // Only a line that names "cwd" (possibly escaped) can count.
        if (line.empty() || findAny(line, {"cwd", "\\u"}) == std::string_view::npos) continue;
        auto value = BoundedJson::parse(line);
        if (!value.is_object()) continue;
        if (auto cwd = nonEmptyString(value, "cwd")) {
            auto type = value.find("type");
            return TailMeta{*cwd, nonEmptyString(value, "gitBranch").value_or("-"),
                            type != value.end() && type->is_string() ? type->get<std::string>() : "?"};
        }
        auto message = value.find("message");
        if (message != value.end() && message->is_object())
            if (auto cwd = nonEmptyString(*message, "cwd")) return TailMeta{*cwd, "-", "?"};
    }
    return std::nullopt;
}

std::optional<LiveMonitor::TailMeta> LiveMonitor::parseCursorMeta(const std::string& path,
                                                                  const std::string& role) const {
    return transcripts->memoized("cursor-meta|" + role, path, [&] { return parseCursorMetaUncached(path, role); });
}

std::optional<LiveMonitor::TailMeta> LiveMonitor::parseCursorMetaUncached(const std::string& path,
                                                                          const std::string& role) const {
    // A file at the parse limit or over it is judged by its tail; its size
    // shows that without reading it.
    auto data = transcripts->readAllWithin(path, cursorParseLimit - 1);
    if (data) {
        auto value = JsonObjectStrings::parse(*data, {kCursorMembers, "workspace", kWorkspaceKeys});
        if (value.shape() == JsonObjectStrings::Shape::object) {
            if (auto cwd = value.firstNonEmpty(kCwdKeys))
                return TailMeta{*cwd, value.firstNonEmpty(kBranchKeys).value_or("-"), role};
            if (auto uri = value.firstNonEmpty(kUriKeys))
                if (auto p = uriToPath(*uri)) return TailMeta{*p, "-", role};
            if (auto cwd = value.firstNonEmptyNested(kWorkspaceKeys)) return TailMeta{*cwd, "-", role};
        }
    }
    // Judged by its last 48 KiB only: a file this large is not read whole.
    return transcripts->memoized("cursor-tail-meta", path, [&] { return tailMetaWithin(path, claudeTailWindow); });
}

std::optional<std::string> LiveMonitor::firstString(const nlohmann::json& object,
                                                    std::span<const std::string_view> keys) {
    if (!object.is_object()) return std::nullopt;
    for (auto key : keys)
        if (auto s = nonEmptyString(object, key)) return s;
    return std::nullopt;
}

std::optional<std::string> LiveMonitor::uriToPath(std::string_view text) {
    if (text.starts_with("/")) return std::string(text);
    if (!text.starts_with("file://")) return std::nullopt;
    std::string_view rest = text.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;  // a host and no path
    rest = rest.substr(slash);
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(rest[i]);
        // What a URL cannot hold as it stands makes the text no URL.
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            return std::nullopt;
        if (c == '%') {
            int hi = i + 1 < rest.size() ? hexValue(rest[i + 1]) : -1;
            int lo = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace qevkit
