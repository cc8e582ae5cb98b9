#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/vault/text/vault_words.h"

namespace qevkit {

// The kind a note names in its front matter.
enum class VaultNoteKind { index, folder, project, bylaw, daily, job };
inline constexpr EnumName<VaultNoteKind> kVaultNoteKindNames[] = {
    {VaultNoteKind::index, "index"}, {VaultNoteKind::folder, "folder"}, {VaultNoteKind::project, "project"},
    {VaultNoteKind::bylaw, "bylaw"}, {VaultNoteKind::daily, "daily"},   {VaultNoteKind::job, "job"},
};
constexpr std::span<const EnumName<VaultNoteKind>> enumNames(VaultNoteKind) { return kVaultNoteKindNames; }
static_assert(isNameTable(kVaultNoteKindNames));

// The text operations every vault note and check goes through: days and
// times in a given zone, digests, the compiled-marker line, front matter,
// wiki links, one-line and embedded texts, safe file names. Pure.
namespace VaultText {

// A time zone is an IANA id; empty means the machine's own zone.
// "yyyy-MM-dd" of `when` in `zone`.
std::string day(TimePoint when, std::string_view zone);
// "HH:mm" (24-hour) of `when` in `zone`.
std::string time(TimePoint when, std::string_view zone);
// The day, a blank and the time.
std::string dayTime(TimePoint when, std::string_view zone);
// The start of the day holding `when`, in `zone`.
TimePoint startOfDay(TimePoint when, std::string_view zone);

std::string sha256(std::string_view bytes);

inline constexpr std::string_view markerPrefix = "%% ivu:compiled";
// "%% ivu:compiled — <the marker text> %%" in the words' language.
std::string marker(const VaultWords& words);
// Byte offset where the last marker that starts a line begins.
std::optional<std::size_t> lastMarker(std::string_view text);

using Pairs = std::vector<std::pair<std::string, std::string>>;
std::vector<std::string> frontMatter(VaultNoteKind kind, const Pairs& pairs, const std::optional<std::string>& alias,
                                     std::string_view path);
std::string yamlQuoted(std::string_view text);

// "[[target|label]]", the target without ".md", the label cleaned of "|",
// "[[" and "]]".
std::string link(std::string_view target, const std::optional<std::string>& label = std::nullopt);
std::string escapeLinks(std::string_view text);
// One line, trimmed, at most `max` characters (cut with "…"), links escaped.
std::string inlined(std::string_view text, std::size_t max);
// Markdown placed inside a note: links escaped, headings two levels down.
std::string embedded(std::string_view text);
// The most bytes of a note's file name: with ".md" and the 38 bytes the
// atomic replace adds for its temporary file it stays below the file
// system's 255.
inline constexpr std::size_t kFileNameBytes = 200;
// A note file name without extension: unsafe characters made "-", trimmed,
// no leading dots, at most 80 characters and `kFileNameBytes` bytes (cut
// between characters), "Unnamed project" when empty.
std::string fileName(std::string_view name, const VaultWords& words);

// The lines joined with line feeds, plus one final line feed.
std::string joinedNote(const std::vector<std::string>& lines);
// The characters of `text` (user-perceived).
std::size_t characters(std::string_view text);
// Splits at `separator`; empty pieces dropped when asked.
std::vector<std::string_view> split(std::string_view text, char separator, bool dropEmpty);

}  // namespace VaultText

}  // namespace qevkit
