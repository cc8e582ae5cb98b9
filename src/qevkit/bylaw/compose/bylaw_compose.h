#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/bylaw/document/bylaw_document.h"

namespace qevkit {

// The bylaw's text work: the effective bylaw composed from the layers, its
// SHA-256 name and the marked block written into agent files. Pure; every
// byte here is read back by the installer, the reach and the drift watcher.
namespace BylawService {

inline constexpr std::string_view kBeginMarkerPrefix = "<!-- BEGIN VANTOREL_BYLAW";
inline constexpr std::string_view kEndMarker = "<!-- END VANTOREL_BYLAW -->";

struct EffectiveCompose {
    std::string body;
    std::string effectiveHash;
    std::optional<std::string> enterpriseHash;
    std::optional<std::string> groupHash;
    std::optional<std::string> deviceHash;
    bool enforced = false;
    std::vector<std::string> ranks;  // "enterprise", "group", "device" that contributed
    bool operator==(const EffectiveCompose&) const = default;
};

EffectiveCompose composeEffective(const BylawDocument& doc);
// Lower-case hexadecimal SHA-256 of the text's bytes, untouched.
std::string hash(std::string_view text);
// BEGIN line, the trimmed body with markers neutralised, END line; no
// trailing newline.
std::string markerBlock(std::string_view body, std::string_view version, std::string_view hash);
// The first block replaced in place, or a fresh block appended.
std::string mergeMarkerBlock(std::string_view existing, std::string_view body, std::string_view version,
                             std::string_view hash);
// The hexadecimal run after the first "hash=", when at least 16 long.
std::optional<std::string> extractHash(std::string_view fileContents);
// The Cursor rules file's front matter, then the blank line before the block.
std::string_view cursorFrontMatter();

// Where the first bylaw block lies: a BEGIN prefix and the first END marker
// after it, with no other BEGIN prefix between. None when there is no such
// pair.
struct BlockSpan {
    std::size_t begin;  // start of the BEGIN prefix
    std::size_t end;    // just after the END marker
};
std::optional<BlockSpan> firstBlock(std::string_view text);

}  // namespace BylawService

}  // namespace qevkit
