/*
 * Reads the tail of a JSON-lines transcript into a RadarTrace of prompts, tool actions with
 * outcomes, and turn ends. read fetches at most maxTailBytes, and parse drops the first line when
 * the tail was cut. It then walks assistant and user lines in order: each assistant tool use
 * appends a pending action indexed by its use id, and a later user tool result looks that id up to
 * mark the action succeeded or failed. Unparseable or undated lines are counted and reported
 * through a partial reading. RadarText::clean and hex16 shape texts and digests here and in the
 * handover.
 */
#include "qevkit/radar/detector/radar_transcript_trace.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit {

namespace {

// Every trace made here, readable or not, declares both outcome and in-flight capabilities.
constexpr int kTraceCapabilities = RadarTraceCapabilities::outcomes | RadarTraceCapabilities::inFlight;

// Gives null for a non-object or a missing key, so callers can look up members on any JSON value
// without checking its type first.
const nlohmann::json* traceMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> traceText(const nlohmann::json& object, const char* key) {
    return ConnectorSpool::string(traceMember(object, key));
}

// The non-empty pieces between line feeds.
std::vector<std::string_view> traceLines(std::string_view bytes) {
    // E.g. "a\n\nb\n" gives "a" and "b": empty pieces are dropped and a trailing line feed adds
    // nothing. Carriage returns stay inside the pieces.
    std::vector<std::string_view> pieces;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const auto piece = bytes.substr(0, end);
        if (!piece.empty()) pieces.push_back(piece);
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    }
    return pieces;
}

// Blank means an ICU space separator or a tab; controls never reach the trim as themselves,
// because the first pass already turned them into spaces.
bool traceIsBlank(UChar32 c) { return u_charType(c) == U_SPACE_SEPARATOR || c == '\t'; }

}  // namespace

namespace RadarText {

std::string clean(std::string_view text, std::size_t limit) {
    std::string spaced;
    spaced.reserve(text.size());
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT advances i past one code point, and sets c negative for a malformed sequence.
        U8_NEXT(text.data(), i, length, c);
        const int type = c < 0 ? -1 : static_cast<int>(u_charType(c));
        // Control and format characters each become one space, malformed bytes become U+FFFD, and
        // everything else is copied byte for byte; type is -1 for malformed input, so that input
        // takes the second branch.
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            spaced += ' ';
        else if (c < 0)
            spaced += "\xEF\xBF\xBD";
        else
            spaced.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    // Trim blanks at both ends.
    std::size_t begin = 0;
    // Steps forward one code point at a time while the character is blank.
    while (begin < spaced.size()) {
        std::int32_t at = static_cast<std::int32_t>(begin);
        UChar32 c = 0;
        U8_NEXT(spaced.data(), at, static_cast<std::int32_t>(spaced.size()), c);
        if (!traceIsBlank(c)) break;
        begin = static_cast<std::size_t>(at);
    }
    std::size_t end = spaced.size();
    // Steps backward from the end with U8_PREV, never past `begin`.
    while (end > begin) {
        std::int32_t at = static_cast<std::int32_t>(end);
        UChar32 c = 0;
        U8_PREV(spaced.data(), 0, at, c);
        if (!traceIsBlank(c)) break;
        end = static_cast<std::size_t>(at);
    }
    const std::string_view trimmed(spaced.data() + begin, end - begin);
    // A limit of zero always gives an empty string, even for non-empty text.
    if (limit == 0) return {};
    if (history::UserCharacters::count(trimmed) <= limit) return std::string(trimmed);
    // Lengths are counted in user characters, not bytes. Too-long text keeps limit-1 characters
    // plus the ellipsis, e.g. limit 300 on 350 characters gives 299 and "…", exactly 300.
    return history::UserCharacters::prefix(trimmed, limit - 1) + "\u2026";
}

}  // namespace RadarText

namespace RadarTranscriptTrace {

std::string hex16(std::string_view text) { return sha256Hex(text).substr(0, 16); }

// A file named "agent-<x>" inside a "subagents" folder yields the session from the folder above
// "subagents" and agent "<x>", after the 6-character prefix; any other file yields its own name as
// the session and no agent.
RadarContactID contactFromPath(const std::string& path) {
    std::string name = LexicalPath::lastComponent(path);
    // Only the last extension is cut, e.g. "s1.jsonl" gives "s1"; a leading dot, as in ".x", keeps
    // the name whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    const std::string folder = LexicalPath::parentFolder(path);
    if (LexicalPath::lastComponent(folder) == "subagents" && name.starts_with("agent-"))
        return {std::string(harness), LexicalPath::lastComponent(LexicalPath::parentFolder(folder)), name.substr(6)};
    return {std::string(harness), name, std::nullopt};
}

// No cwd, branch, activities or last event; every failed tail read is reported with this one
// reason.
RadarTrace unreadable(const RadarContactID& contact) {
    return RadarTrace::make(contact, std::nullopt, std::nullopt, {}, {kTraceCapabilities},
                            RadarTraceReading::unreadable("not_a_regular_file"), std::nullopt);
}

RadarTrace read(const std::string& path, const std::string& home) {
    const RadarContactID contact = contactFromPath(path);
    // The tail's cut flag tells parse that the first line may start mid-record.
    const auto tail = ConnectorSpool::readTail(path, maxTailBytes);
    if (!tail) return unreadable(contact);
    return parse(tail->bytes, contact, tail->cut, home);
}

// Takes the first match in this order: file_path, notebook_path or path, with the home prefix
// redacted; else the first non-empty command line with home paths shortened; else pattern; else
// description. The result is cleaned to 200 characters.
std::optional<std::string> subject(const nlohmann::json& input, const std::string& home) {
    std::optional<std::string> found;
    for (const char* key : {"file_path", "notebook_path", "path"})
        if (auto path = traceText(input, key)) {
            found = IvuRedaction::redactHomePrefix(*path, home);
            break;
        }
    if (!found)
        if (auto command = traceText(input, "command")) {
            const auto lines = traceLines(*command);
            std::string line = lines.empty() ? std::string() : std::string(lines.front());
            // An empty home skips the substitution, because the prefix would otherwise be a lone
            // "/" and match every slash.
            if (!home.empty()) {
                const std::string prefix = home + "/";
                // The search resumes just after the inserted "~/", so replaced text is not scanned
                // again, e.g. home "/h" turns "cat /h/a /h/b" into "cat ~/a ~/b".
                for (auto at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 2))
                    line.replace(at, prefix.size(), "~/");
            }
            found = std::move(line);
        }
    if (!found) found = traceText(input, "pattern");
    if (!found) found = traceText(input, "description");
    if (!found) return std::nullopt;
    return RadarText::clean(*found, maxSubjectCharacters);
}

std::string signature(std::string_view tool, const nlohmann::json& input) {
    // nlohmann's objects keep their keys sorted: equal inputs, equal bytes.
    std::string json;
    try {
        // Compact dump without ASCII escaping; invalid UTF-8 is replaced rather than thrown. If
        // dump still throws, the JSON is empty and the signature then depends on the tool alone.
        json = input.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        json.clear();
    }
    return "sig-" + hex16(std::string(tool) + "\n" + json);
}

// A string content is used as it is; for an array, the string "text" members of its items are
// joined by line feeds and other items are skipped. Null or any other content hashes the empty
// text.
std::string failureDigest(const nlohmann::json* content) {
    std::string text;
    if (content && content->is_string()) {
        text = content->get<std::string>();
    } else if (content && content->is_array()) {
        bool first = true;
        for (const auto& item : *content) {
            const auto* piece = traceMember(item, "text");
            if (!piece || !piece->is_string()) continue;
            if (!first) text += '\n';
            text += piece->get<std::string>();
            first = false;
        }
    }
    std::string kept;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // Decimal digits are dropped before hashing, so failures that differ only in numbers share
        // a digest, e.g. "error at 12" and "error at 340".
        if (c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) continue;
        kept.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return hex16(kept);
}

RadarTrace parse(std::string_view bytes, const RadarContactID& fallback, bool cut, const std::string& home) {
    auto pieces = traceLines(bytes);
    // A cut tail very likely begins inside a line, so its first piece is discarded whether or not
    // it parses.
    if (cut && !pieces.empty()) pieces.erase(pieces.begin());

    std::optional<std::string> session, agent, cwd, branch;
    std::vector<RadarActivity> activities;
    std::unordered_map<std::string, std::size_t> actionByUse;
    std::optional<TimePoint> lastEventAt;
    long long skipped = 0;
    // Tool uses without an object input get this empty object, so their subject and signature see
    // {}.
    static const nlohmann::json emptyInput = nlohmann::json::object();

    for (const auto piece : pieces) {
        const auto line = BoundedJson::parse(piece);
        // Only unparseable or non-object lines count as skipped; lines of any other type are
        // ignored silently below.
        if (line.is_discarded() || !line.is_object()) {
            ++skipped;
            continue;
        }
        const auto* type = traceMember(line, "type");
        if (!type || !type->is_string()) continue;
        const auto& typeText = type->get_ref<const std::string&>();
        if (typeText != "assistant" && typeText != "user") continue;
        const auto stamp = traceText(line, "timestamp");
        const auto at = stamp ? ConnectorSpool::parseDate(*stamp) : std::nullopt;
        // A user or assistant line without a parseable timestamp counts as skipped and contributes
        // nothing, not even session fields.
        if (!at) {
            ++skipped;
            continue;
        }
        // Session, agent, cwd and branch take the last value seen in the tail.
        if (auto v = traceText(line, "sessionId")) session = std::move(v);
        if (auto v = traceText(line, "agentId")) agent = std::move(v);
        if (auto v = traceText(line, "cwd")) cwd = std::move(v);
        if (auto v = traceText(line, "gitBranch")) branch = std::move(v);
        // The latest timestamp is kept rather than the last line's, so an out-of-order line cannot
        // move it back.
        if (!lastEventAt || *at > *lastEventAt) lastEventAt = *at;
        const auto* message = traceMember(line, "message");
        const nlohmann::json* content = message && message->is_object() ? traceMember(*message, "content") : nullptr;
        // An array content is used only when every item is an object; one non-object item makes
        // the whole line's items ignored.
        const bool itemsAreObjects =
            content && content->is_array() &&
            std::all_of(content->begin(), content->end(), [](const nlohmann::json& item) { return item.is_object(); });

        // A prompt with no tool, subject or signature and an unrecorded outcome; turn ends reuse
        // it with another kind.
        const RadarActivity marker{*at, RadarActivity::Kind::prompt, {}, {}, {}, RadarActivity::Outcome::notRecorded()};
        if (typeText == "user") {
            // String content is a typed prompt. In an array, tool results update earlier actions,
            // and text with no tool result counts as a prompt.
            if (content && content->is_string()) {
                activities.push_back(marker);
            } else if (itemsAreObjects) {
                bool anyResult = false;
                bool anyText = false;
                for (const auto& item : *content) {
                    const auto itemType = traceText(item, "type");
                    if (itemType == "text") anyText = true;
                    if (itemType != "tool_result") continue;
                    anyResult = true;
                    const auto use = traceText(item, "tool_use_id");
                    if (!use) continue;
                    const auto found = actionByUse.find(*use);
                    // Results whose use id was never seen in the tail, such as for an action
                    // before the cut, are ignored.
                    if (found == actionByUse.end()) continue;
                    const auto* isError = traceMember(item, "is_error");
                    // Only a boolean true is_error marks failure; absent or non-boolean values
                    // count as success. A later result for the same id overwrites the earlier
                    // outcome.
                    activities[found->second].outcome =
                        isError && isError->is_boolean() && isError->get<bool>()
                            ? RadarActivity::Outcome::failed(failureDigest(traceMember(item, "content")))
                            : RadarActivity::Outcome::succeeded();
                }
                if (!anyResult && anyText) activities.push_back(marker);
            }
            continue;
        }
        if (!itemsAreObjects) continue;
        bool anyText = false;
        bool anyUse = false;
        for (const auto& item : *content) {
            const auto itemType = traceText(item, "type");
            if (itemType == "text") anyText = true;
            if (itemType != "tool_use") continue;
            anyUse = true;
            // A tool use without a name is recorded as "?".
            const std::string tool = traceText(item, "name").value_or("?");
            const auto* inputMember = traceMember(item, "input");
            const nlohmann::json& input = inputMember && inputMember->is_object() ? *inputMember : emptyInput;
            activities.push_back({*at, RadarActivity::Kind::action, tool, subject(input, home), signature(tool, input),
                                  RadarActivity::Outcome::pending()});
            // The map keeps the action's index in `activities`; a repeated use id then points at
            // the latest action.
            if (auto id = traceText(item, "id")) actionByUse[*id] = activities.size() - 1;
        }
        // An assistant line with text and no tool use ends a turn; text together with a tool use
        // does not.
        if (anyText && !anyUse) {
            RadarActivity end = marker;
            end.kind = RadarActivity::Kind::turnEnd;
            activities.push_back(end);
        }
    }
    // Session and agent fall back to the values derived from the path when no line supplied them.
    RadarContactID contact{std::string(harness), session.value_or(fallback.session), agent ? agent : fallback.agent};
    RadarTraceReading reading = RadarTraceReading::read();
    // E.g. a cut tail with three skipped lines gives "tail_only,skipped_lines:3"; no cut and no
    // skips leave the reading as a full read.
    if (cut || skipped > 0) {
        std::string detail = cut ? "tail_only" : "";
        if (skipped > 0)
            detail += (detail.empty() ? "" : ",") + std::string("skipped_lines:") + std::to_string(skipped);
        reading = RadarTraceReading::partial(detail);
    }
    return RadarTrace::make(std::move(contact), cwd, branch, std::move(activities), {kTraceCapabilities},
                            std::move(reading), lastEventAt);
}

}  // namespace RadarTranscriptTrace

}  // namespace qevkit
