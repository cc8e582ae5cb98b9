/*
 * Text helpers for writing vault notes: dates and times in a named zone through ICU, note markers,
 * YAML front matter, wiki links and their escaping, character-aware truncation and file-name
 * cleaning. Times go through vaultLocalMs, which shifts epoch milliseconds by the zone's offset.
 * Floor division by one day then splits that value into a day number and a time of day. Outside
 * ASCII, lengths are counted in user-perceived characters, so truncation keeps characters whole.
 */
#include "qevkit/vault/text/vault_text.h"

#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::VaultText {

namespace {

// One zone object per id and thread: made once, reused for every date.
const icu::TimeZone& vaultZone(std::string_view id) {
    // The std::less<> comparator lets find take a string_view without building a string. The empty
    // id is cached too, so on a thread that has used it, a later change of the default zone is not
    // seen.
    thread_local std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones;
    auto found = zones.find(id);
    if (found != zones.end()) return *found->second;
    std::unique_ptr<icu::TimeZone> zone;
    if (id.empty())
        zone.reset(icu::TimeZone::createDefault());
    else
        zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), id.size()))));
    return *zones.emplace(std::string(id), std::move(zone)).first->second;
}

std::int64_t vaultEpochMs(TimePoint when) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

// Milliseconds since the epoch as the wall clock of `zone` reads them.
std::int64_t vaultLocalMs(TimePoint when, std::string_view zone) {
    const std::int64_t ms = vaultEpochMs(when);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // With local=false, ms is read as UTC. raw plus dst is the full offset in milliseconds, and on
    // failure plain UTC is used.
    vaultZone(zone).getOffset(static_cast<UDate>(ms), false, raw, dst, status);
    if (U_FAILURE(status)) return ms;
    return ms + raw + dst;
}

constexpr std::int64_t kVaultDayMs = 86'400'000;

// Rounds toward negative infinity, so -1 ms gives day -1 rather than 0 and times before the epoch
// fall on the earlier day.
std::int64_t vaultFloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string day(TimePoint when, std::string_view zone) {
    // The day number since the epoch is turned into a civil date by <chrono>.
    const std::int64_t days = vaultFloorDiv(vaultLocalMs(when, zone), kVaultDayMs);
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

std::string time(TimePoint when, std::string_view zone) {
    const std::int64_t local = vaultLocalMs(when, zone);
    // inDay always falls in [0, 86,400,000). Seconds are dropped, so 3,723,000 ms is 62 minutes,
    // shown as "01:02".
    const std::int64_t inDay = local - vaultFloorDiv(local, kVaultDayMs) * kVaultDayMs;
    const std::int64_t minutes = inDay / 60'000;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return buffer;
}

std::string dayTime(TimePoint when, std::string_view zone) { return day(when, zone) + " " + time(when, zone); }

// Finds local midnight and converts it back with local=true. In a zone at +2 h, 23:30 UTC is 01:30
// local on the next day, whose midnight is 22:00 UTC. Near offset changes, ICU decides which
// offset applies.
TimePoint startOfDay(TimePoint when, std::string_view zone) {
    const std::int64_t localMidnight = vaultFloorDiv(vaultLocalMs(when, zone), kVaultDayMs) * kVaultDayMs;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    vaultZone(zone).getOffset(static_cast<UDate>(localMidnight), true, raw, dst, status);
    const std::int64_t utc = U_FAILURE(status) ? localMidnight : localMidnight - raw - dst;
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds{utc})};
}

std::string sha256(std::string_view bytes) { return sha256Hex(bytes); }

std::string marker(const VaultWords& words) {
    const std::string text = words.t("qev.vault.marker");
    std::string out;
    out.reserve(markerPrefix.size() + text.size() + 16);
    // The result is markerPrefix, " — ", the localized text and then " %%".
    out.append(markerPrefix);
    out.append(" \u2014 ");
    out.append(text);
    out.append(" %%");
    return out;
}

// Only occurrences at the start of the text or right after '\n' count, and the offset of the last
// one is returned.
std::optional<std::size_t> lastMarker(std::string_view text) {
    std::optional<std::size_t> last;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(markerPrefix, from);
        if (at == std::string_view::npos) break;
        if (at == 0 || text[at - 1] == '\n') last = at;
        from = at + markerPrefix.size();
    }
    return last;
}

// Returns lines without newlines, for joinedNote. Pair values are written exactly as given, not
// quoted.
std::vector<std::string> frontMatter(VaultNoteKind kind, const Pairs& pairs, const std::optional<std::string>& alias,
                                     std::string_view path) {
    std::vector<std::string> lines{"---", "kind: " + std::string(rawValue(kind))};
    std::string own = LexicalPath::lastComponent(path);
    // The dot > 0 test keeps a leading-dot name such as ".notes" whole.
    if (const std::size_t dot = own.rfind('.'); dot != std::string::npos && dot > 0) own.resize(dot);
    // An alias is written only when it differs from the file's own name.
    if (alias && *alias != own) lines.push_back("aliases: [" + yamlQuoted(*alias) + "]");
    for (const auto& [key, value] : pairs) lines.push_back(key + ": " + value);
    lines.emplace_back("compiled_by: ivu");
    lines.emplace_back("---");
    return lines;
}

// Escapes only newline, backslash and double quote, so a"b becomes "a\"b".
std::string yamlQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

namespace {

// Searching resumes after the inserted text, so a replacement never gets replaced again.
void vaultReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace

// One ".md" suffix is stripped, and the target is used as given. In the label, '|', "[[" and "]]"
// are replaced so it cannot end the link early. For example ("notes/a.md", "x|y") gives
// "[[notes/a|x/y]]".
std::string link(std::string_view target, const std::optional<std::string>& label) {
    std::string path(target);
    if (path.ends_with(".md")) path.resize(path.size() - 3);
    if (!label) return "[[" + path + "]]";
    std::string clean = *label;
    vaultReplaceAll(clean, "|", "/");
    vaultReplaceAll(clean, "[[", "(");
    vaultReplaceAll(clean, "]]", ")");
    return "[[" + path + "|" + clean + "]]";
}

std::string escapeLinks(std::string_view text) {
    std::string out(text);
    vaultReplaceAll(out, "[[", "\\[\\[");
    vaultReplaceAll(out, "]]", "\\]\\]");
    return out;
}

// For ASCII, the byte count is the character count.
std::size_t characters(std::string_view text) {
    return UnicodeText::isAscii(text) ? text.size() : history::UserCharacters::count(text);
}

// Line breaks become spaces and the text is trimmed. A max of 0 is treated as 1. Longer text keeps
// max - 1 characters plus "…", so "abcdef" with max 4 becomes "abc…". The escapes added afterwards
// are not counted against max.
std::string inlined(std::string_view text, std::size_t max) {
    std::string flat(text);
    for (char& c : flat)
        if (c == '\r' || c == '\n') c = ' ';
    std::string out(UnicodeText::trimmedBlanks(flat));
    if (max == 0) max = 1;
    if (characters(out) > max) out = history::UserCharacters::prefix(out, max - 1) + "…";
    return escapeLinks(out);
}

// Lines are kept one for one, empty ones included. Each heading is demoted two levels, capped at
// six, so "# T" becomes "### T". A "#tag" with no space after the hashes is left as it is.
std::string embedded(std::string_view text) {
    const std::string escaped = escapeLinks(text);
    std::string out;
    bool first = true;
    for (const std::string_view line : split(escaped, '\n', false)) {
        if (!first) out += '\n';
        first = false;
        std::size_t run = 0;
        while (run < line.size() && line[run] == '#') ++run;
        const std::string_view rest = line.substr(run);
        if (run > 0 && (rest.empty() || rest.front() == ' ')) {
            out += std::string(std::min<std::size_t>(run + 2, 6), '#');
            out += rest;
        } else {
            out += line;
        }
    }
    return out;
}

namespace {

// The longest start of `text` made of whole user-perceived characters within
// `max` bytes; a first character longer than that is cut between scalars.
std::string_view vaultBytePrefix(std::string_view text, std::size_t max) {
    // Adds each character's bytes until the next would pass max.
    if (text.size() <= max) return text;
    std::size_t end = 0;
    history::UserCharacters::forEach(text, [&](std::string_view character) {
        if (end + character.size() > max) return false;
        end += character.size();
        return true;
    });
    // When even the first character is too long, the cut backs up from max over UTF-8 continuation
    // bytes. Reading text[max] is valid because text is longer than max.
    if (end == 0) {
        end = max;
        while (end > 0 && U8_IS_TRAIL(static_cast<uint8_t>(text[end]))) --end;
    }
    return text.substr(0, end);
}

}  // namespace

// Path, link and YAML-sensitive characters, line breaks, and Unicode control and format characters
// become '-'. Ill-formed UTF-8 becomes U+FFFD. For example "a/b: c" becomes "a-b- c".
std::string fileName(std::string_view name, const VaultWords& words) {
    std::string cleaned;
    cleaned.reserve(name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT always moves i past the sequence, and gives a negative c when the sequence is
        // ill-formed.
        U8_NEXT(bytes, i, length, c);
        bool unsafe = false;
        const bool invalid = c < 0;
        if (!invalid) {
            switch (c) {
                case '/':
                case '\\':
                case ':':
                case '*':
                case '?':
                case '"':
                case '<':
                case '>':
                case '|':
                case '[':
                case ']':
                case '#':
                case '^':
                case '%':
                case 0x0A:
                case 0x0B:
                case 0x0C:
                case 0x0D:
                case 0x85:
                case 0x2028:
                case 0x2029: unsafe = true; break;
                default: {
                    const int8_t type = u_charType(c);
                    unsafe = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
                }
            }
        }
        if (unsafe)
            cleaned += '-';
        else if (invalid)
            cleaned += "\xEF\xBF\xBD";
        else
            cleaned.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    std::string out(UnicodeText::trimmedBlanks(cleaned));
    while (!out.empty() && out.front() == '.') out.erase(0, 1);
    // The name is capped at 80 characters first, then at kFileNameBytes bytes, and trimmed again
    // after each cut.
    if (characters(out) > 80) out = std::string(UnicodeText::trimmedBlanks(history::UserCharacters::prefix(out, 80)));
    if (out.size() > kFileNameBytes)
        out = std::string(UnicodeText::trimmedBlanks(vaultBytePrefix(out, kFileNameBytes)));
    // A name that cleans down to nothing gets the localized unnamed-project word.
    if (out.empty()) return words.t("qev.vault.unnamedProject");
    return out;
}

// The result always ends in exactly one '\n', so no lines give "\n".
std::string joinedNote(const std::vector<std::string>& lines) {
    std::size_t size = 1;
    for (const auto& line : lines) size += line.size() + 1;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    out += '\n';
    return out;
}

// The views point into text, which must outlive them. Without dropEmpty, "a,,b," splits into "a",
// "", "b", "", and empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        const std::string_view piece =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!dropEmpty || !piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

}  // namespace qevkit::VaultText
