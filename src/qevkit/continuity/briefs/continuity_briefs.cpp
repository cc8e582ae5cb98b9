/*
 * Builds a sub-agent brief from transcripts on disk and stores it as one JSON file per lane.
 * extract derives the agent name, its meta file and the parent transcript from the sub-agent
 * transcript's path. It then streams the parent line by line for the prompt of the tool call named
 * in the meta file, hashes that prompt and compares it with the text of the sub-agent's first
 * record. record and load build a path only after both components pass isSafeComponent.
 */
#include "qevkit/continuity/briefs/continuity_briefs.h"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <variant>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::ContinuityBriefs {

namespace {

// Any outcome of regularFileHandle other than an open handle becomes none, so callers see only a
// handle or absence.
std::optional<UniqueFd> openRefusingLinks(const std::string& path) {
    QevSafeRead::HandleOutcome opened = QevSafeRead::regularFileHandle(path, false);
    if (auto* fd = std::get_if<UniqueFd>(&opened)) return std::move(*fd);
    return std::nullopt;
}

// One read that waits out EINTR and, the handle being non-blocking, EAGAIN
// (a regular file never blocks for long).
ssize_t readSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || (errno != EINTR && errno != EAGAIN)) return n;
    }
}

// Depth-first search in document order. An object counts only when type is "tool_use", id equals
// the wanted id, name is "Agent" or "Task", and input.prompt is a string. A match without such a
// prompt falls through to searching its own members, and the first hit wins.
std::optional<std::string> findPrompt(const nlohmann::json& value, const std::string& toolUseId) {
    if (value.is_array()) {
        for (const auto& element : value)
            if (auto found = findPrompt(element, toolUseId)) return found;
        return std::nullopt;
    }
    if (!value.is_object()) return std::nullopt;
    auto is = [&](const char* key, auto&& test) {
        auto it = value.find(key);
        return it != value.end() && it->is_string() && test(it->template get_ref<const std::string&>());
    };
    if (is("type", [](const std::string& t) { return t == "tool_use"; }) &&
        is("id", [&](const std::string& id) { return id == toolUseId; }) &&
        is("name", [](const std::string& n) { return n == "Agent" || n == "Task"; })) {
        auto input = value.find("input");
        if (input != value.end() && input->is_object()) {
            auto p = input->find("prompt");
            if (p != input->end() && p->is_string()) return p->get<std::string>();
        }
    }
    for (const auto& [key, member] : value.items()) {
        (void)key;
        if (member.is_object() || member.is_array())
            if (auto found = findPrompt(member, toolUseId)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> promptInLine(std::string_view line, const std::string& needle,
                                        const std::string& toolUseId) {
    // A substring test runs before any parsing. The needle holds the id in quotes, so id "t1" does
    // not pick up a line whose only mention is "t12", and lines without the id are never parsed.
    if (line.find(needle) == std::string_view::npos) return std::nullopt;
    const nlohmann::json value = BoundedJson::parse(line);
    if (value.is_discarded()) return std::nullopt;
    return findPrompt(value, toolUseId);
}

}  // namespace

bool isSafeComponent(std::string_view text) {
    // Refusing "/" and the dot names keeps a component to one path level when it is joined into
    // briefPath or the meta file path.
    if (text.empty() || text.size() > 128 || text == "." || text == "..") return false;
    for (unsigned char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

std::optional<std::string> prompt(const std::string& parentTranscript, const std::string& toolUseId) {
    std::optional<UniqueFd> fd = openRefusingLinks(parentTranscript);
    if (!fd) return std::nullopt;
    const std::string needle = "\"" + toolUseId + "\"";
    // Holds the bytes after the last newline seen, so a line split across two chunks is joined
    // before it is parsed.
    std::string pending;
    std::string chunk(kChunkBytes, '\0');
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = readSome(fd->get(), chunk.data(), chunk.size());
        if (n <= 0) break;
        pending.append(chunk.data(), static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
            if (auto found = promptInLine(std::string_view(pending).substr(start, end - start), needle, toolUseId))
                return found;
        // Drops every complete line already tried; the unfinished tail stays for the next chunk.
        pending.erase(0, start);
        // The check runs after the chunk is scanned, so reading stops once the running total
        // reaches the cap, which can be up to one chunk past it.
        if (total >= kMaxParentBytes) break;
    }
    // A last line with no trailing newline, or the tail left at the cap, still gets one try.
    if (!pending.empty()) return promptInLine(pending, needle, toolUseId);
    return std::nullopt;
}

std::optional<std::string> firstRecordText(const std::string& transcript) {
    std::optional<UniqueFd> fd = openRefusingLinks(transcript);
    if (!fd) return std::nullopt;
    std::string line;
    std::string chunk(kChunkBytes, '\0');
    // Stops at the first newline or once the collected line reaches the cap; the line can pass the
    // cap by less than one chunk.
    while (line.size() < kMaxFirstRecordBytes) {
        const ssize_t n = readSome(fd->get(), chunk.data(), chunk.size());
        if (n <= 0) break;
        std::string_view got(chunk.data(), static_cast<std::size_t>(n));
        const std::size_t feed = got.find('\n');
        if (feed != std::string_view::npos) {
            line.append(got.substr(0, feed));
            break;
        }
        line.append(got);
    }
    const nlohmann::json record = BoundedJson::parse(line);
    if (!record.is_object()) return std::nullopt;
    auto message = record.find("message");
    if (message == record.end() || !message->is_object()) return std::nullopt;
    auto content = message->find("content");
    if (content == message->end()) return std::nullopt;
    // content may be a plain string, returned as is, or an array whose "text" parts are joined
    // with "\n". Other parts are skipped, and an array with no text parts gives none.
    if (content->is_string()) return content->get<std::string>();
    if (!content->is_array()) return std::nullopt;
    std::optional<std::string> joined;
    for (const auto& part : *content) {
        if (!part.is_object()) continue;
        auto type = JsonMembers::text(part, "type");
        auto text = JsonMembers::text(part, "text");
        if (type != "text" || !text) continue;
        joined = joined ? *joined + "\n" + *text : *text;
    }
    return joined;
}

std::optional<ContinuityBrief> extract(const std::string& subagentTranscript) {
    const std::string name = LexicalPath::lastComponent(subagentTranscript);
    const std::string folder = LexicalPath::parentFolder(subagentTranscript);
    // Example: "/p/s1/subagents/a7.jsonl" gives name "a7.jsonl" and folder "/p/s1/subagents".
    // Dropping the six characters of ".jsonl" then gives agent "a7".
    if (!name.ends_with(".jsonl") || LexicalPath::lastComponent(folder) != "subagents") return std::nullopt;
    const std::string agent = name.substr(0, name.size() - 6);
    if (!isSafeComponent(agent)) return std::nullopt;

    const auto metaBytes = QevSafeRead::regularFile(folder + "/" + agent + ".meta.json", kMaxSmallFileBytes);
    if (!metaBytes) return std::nullopt;
    const nlohmann::json meta = BoundedJson::parse(*metaBytes);
    if (!meta.is_object()) return std::nullopt;
    const auto toolUseId = JsonMembers::text(meta, "toolUseId");
    // An empty id would make the needle just two quote marks, which occur in almost any line.
    if (!toolUseId || toolUseId->empty()) return std::nullopt;

    // Continuing the example: the session folder is "/p/s1" and the parent is "/p/s1.jsonl".
    const std::string sessionFolder = LexicalPath::parentFolder(folder);
    const std::string parent =
        LexicalPath::parentFolder(sessionFolder) + "/" + LexicalPath::lastComponent(sessionFolder) + ".jsonl";
    const auto text = prompt(parent, *toolUseId);
    if (!text) return std::nullopt;

    ContinuityBrief brief;
    brief.laneID = agent;
    brief.toolUseId = *toolUseId;
    brief.parentTranscript = parent;
    brief.bytes = static_cast<std::int64_t>(text->size());
    brief.sha256 = sha256Hex(*text);
    brief.description = JsonMembers::text(meta, "description");
    brief.agentType = JsonMembers::text(meta, "agentType");
    brief.model = JsonMembers::text(meta, "model");
    // An unreadable or non-matching first record compares as false, since none never equals a
    // string.
    brief.firstRecordMatches = firstRecordText(subagentTranscript) == *text;
    return brief;
}

std::string briefPath(const std::string& laneID, const ContinuityProject& project, const std::string& root) {
    return root + "/" + project.id + "/lanes/" + laneID + "/brief.json";
}

OnboardingFileIO::Result<void> record(const ContinuityBrief& brief, const ContinuityProject& project,
                                      const std::string& root) {
    // An unsafe lane or project id yields success with nothing written, not a failure.
    if (!isSafeComponent(brief.laneID) || !isSafeComponent(project.id)) return {};
    return OnboardingFileIO::writePrivately(continuityJsonText(brief.toJson()), briefPath(brief.laneID, project, root));
}

std::optional<ContinuityBrief> load(const std::string& laneID, const ContinuityProject& project,
                                    const std::string& root) {
    if (!isSafeComponent(laneID) || !isSafeComponent(project.id)) return std::nullopt;
    const auto bytes = QevSafeRead::regularFile(briefPath(laneID, project, root), kMaxSmallFileBytes);
    if (!bytes) return std::nullopt;
    return ContinuityBrief::fromJson(BoundedJson::parse(*bytes));
}

}  // namespace qevkit::ContinuityBriefs
