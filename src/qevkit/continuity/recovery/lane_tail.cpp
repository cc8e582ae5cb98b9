/*
 * Reads the end of a JSON-lines transcript and sums up the tool calls it records. readWindow
 * fetches at most `window` bytes from the end of the file with pread. laneTail splits those bytes
 * into non-empty lines and parses each line as an object whose message.content array holds
 * tool_use and tool_result blocks. A first pass collects the uses in order and the ids of the
 * finished results. A second pass makes input paths relative to the worktree, then gathers the
 * ".tasks.md" ledgers, the write tools that have no result, and the final call.
 */
#include "qevkit/continuity/recovery/lane_tail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <variant>

#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit::ContinuityRecovery {

namespace {

// One tool_use block. Its id pairs it with a later tool_result's tool_use_id. input is an empty
// object when the block had none or had a non-object. at is the timestamp of the line that held
// it.
struct Use {
    std::string id;
    std::string name;
    nlohmann::json input;
    std::optional<TimePoint> at;
};

std::optional<std::string> readWindow(const std::string& transcript, std::size_t window, bool& cut) {
    QevSafeRead::HandleOutcome opened = QevSafeRead::regularFileHandle(transcript, false);
    auto* fd = std::get_if<UniqueFd>(&opened);
    if (!fd) return std::nullopt;
    struct stat info {};
    if (::fstat(fd->get(), &info) != 0 || info.st_size < 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    // Example: with a window of 100 and a 250-byte file, the read starts at 150, takes 100 bytes
    // and sets cut. With a 60-byte file it starts at 0 and cut stays false.
    const std::size_t start = size < window ? 0 : size - window;
    cut = size > window;
    std::string bytes(size - start, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd->get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
        // Interrupted or would-block reads are retried at the same offset. Any other error
        // discards the whole window rather than returning part of it.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return std::nullopt;
        // A zero read means the file shrank after fstat. The resize below keeps only the bytes
        // actually read.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string standardized(const std::string& path) { return LexicalPath::standardize(path, {.home = std::nullopt}); }

}  // namespace

std::optional<LaneTail> laneTail(const std::string& transcript, const std::string& cwd, const std::string& worktree,
                                 std::size_t window) {
    bool cut = false;
    const std::optional<std::string> bytes = readWindow(transcript, window, cut);
    if (!bytes) return std::nullopt;

    std::vector<std::string_view> pieces;
    // Empty lines are skipped, including the one after a trailing newline, so "a\n\nb\n" gives two
    // pieces.
    for (std::size_t start = 0; start < bytes->size();) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        if (end > start) pieces.push_back(std::string_view(*bytes).substr(start, end - start));
        start = end + 1;
    }
    // When the window begins mid-file, the first piece may be the tail of a longer line. It is
    // dropped even if it happens to be whole.
    if (cut && !pieces.empty()) pieces.erase(pieces.begin());

    std::vector<Use> uses;
    std::set<std::string> finished;
    for (std::string_view piece : pieces) {
        // Anything that does not come back as a JSON object is passed over, and the next line is
        // still read.
        const nlohmann::json line = BoundedJson::parse(piece);
        if (!line.is_object()) continue;
        std::optional<TimePoint> at;
        // The timestamp belongs to the line and is shared by every block in it. A missing or
        // unparsable one leaves at empty.
        if (auto ts = line.find("timestamp"); ts != line.end() && ts->is_string())
            at = ContinuityTime::parseInternet(ts->get_ref<const std::string&>());
        auto message = line.find("message");
        if (message == line.end() || !message->is_object()) continue;
        auto content = message->find("content");
        if (content == message->end() || !content->is_array()) continue;
        for (const auto& block : *content) {
            if (!block.is_object()) continue;
            auto type = block.find("type");
            if (type == block.end() || !type->is_string()) continue;
            if (*type == "tool_use") {
                auto id = block.find("id"), name = block.find("name");
                // A tool_use without a string id and name is ignored entirely, so it can be
                // neither pending nor last.
                if (id == block.end() || !id->is_string() || name == block.end() || !name->is_string()) continue;
                auto input = block.find("input");
                uses.push_back({id->get<std::string>(), name->get<std::string>(),
                                input != block.end() && input->is_object() ? *input : nlohmann::json::object(), at});
            } else if (*type == "tool_result") {
                auto id = block.find("tool_use_id");
                // finished is a set of ids, so it does not matter whether a result comes before or
                // after its use.
                if (id != block.end() && id->is_string()) finished.insert(id->get<std::string>());
            }
        }
    }

    std::string prefix = standardized(worktree);
    // The trailing slash stops worktree "/w" from stripping "/wx/a". Example: "/w/a.tasks.md"
    // becomes "a.tasks.md", while "/wx/a" stays absolute.
    if (!prefix.ends_with('/')) prefix += '/';
    auto relative = [&](const std::string& path) {
        // Relative paths are joined to cwd before being standardized. Paths outside the worktree
        // keep their full form.
        std::string full = standardized(path.starts_with('/') ? path : cwd + "/" + path);
        if (full.starts_with(prefix)) full.erase(0, prefix.size());
        return full;
    };
    auto filePath = [](const nlohmann::json& input) -> std::optional<std::string> {
        // The first key present decides. If it holds a non-string, there is no path, even when a
        // later key is a string.
        for (const char* key : {"file_path", "notebook_path", "path"}) {
            auto it = input.find(key);
            if (it == input.end()) continue;
            if (!it->is_string()) return std::nullopt;
            return it->get<std::string>();
        }
        return std::nullopt;
    };

    LaneTail tail;
    for (const Use& use : uses) {
        const std::optional<std::string> path = filePath(use.input);
        // Ledgers count for any tool that names one, reads included. Each is kept once, in
        // first-seen order.
        if (path && path->ends_with(".tasks.md")) {
            std::string ledger = relative(*path);
            if (std::find(tail.ledgers.begin(), tail.ledgers.end(), ledger) == tail.ledgers.end())
                tail.ledgers.push_back(std::move(ledger));
        }
        const bool writes =
            use.name == "Edit" || use.name == "Write" || use.name == "MultiEdit" || use.name == "NotebookEdit";
        // An edit-type call whose id never got a result counts as pending. Repeats collapse in the
        // set.
        if (writes && path && !finished.contains(use.id)) tail.pendingWrites.insert(relative(*path));
    }
    if (!uses.empty()) {
        const Use& use = uses.back();
        // last is the final tool_use in the window. It counts as finished when its result was seen
        // anywhere in the window. A file path wins over a command as its target.
        LaneTail::Call call{use.name, use.at, std::nullopt, finished.contains(use.id)};
        if (auto path = filePath(use.input)) {
            call.target = relative(*path);
        } else if (auto command = use.input.find("command"); command != use.input.end() && command->is_string()) {
            // The first 120 characters (code points), secrets taken out.
            call.target =
                IvuRedaction::redactSecrets(UnicodeText::firstCodePoints(command->get_ref<const std::string&>(), 120));
        }
        tail.last = std::move(call);
    }
    return tail;
}

}  // namespace qevkit::ContinuityRecovery
