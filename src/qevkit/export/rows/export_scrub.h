#pragma once
#include <span>
#include <string>
#include <string_view>

namespace qevkit {

// The one rule every free text of an export passes through. First the
// export's own token shapes (the application's device, invite and third
// tokens, a payment provider's live and test secret keys, bearer tokens,
// authorization headers and Google's API keys) become "[redacted]"; then the foundation's secret
// redaction takes every other key, token, password value or connection
// string it knows ("[REDACTED:<kind>]"). Home-folder paths stay whole.
// Safe on any thread; the patterns are compiled once per process.
namespace ExportScrub {

inline constexpr std::string_view marker = "[redacted]";

std::string scrubText(std::string_view text);
// The same without a copy of a text the scrub gives back as it is (most
// texts): a view of `text` itself, else of `scratch`, which holds the
// scrubbed text and whose storage is reused from call to call.
std::string_view scrubTextInto(std::string_view text, std::string& scratch);
// Only the export's own eight shapes, without the foundation's pass. A text
// of ASCII alone is matched by hand, to the same effect as the expressions.
std::string scrubTokenShapes(std::string_view text);
// The eight shapes' regular expressions, in the order they are applied.
std::span<const std::string_view> tokenShapes();

}  // namespace ExportScrub

}  // namespace qevkit
