#pragma once
#include <optional>
#include <string>
#include <string_view>

class QLabel;

namespace vantorel {

// A localised line with inline Markdown (code spans, emphasis, strong
// emphasis, links) on screen. Block syntax is not read; line breaks and runs
// of spaces stay as written. A line whose marks do not close is shown
// exactly as given, marks included.
namespace L10nMarkdown {

// The line as escaped rich text; none when a code span or link does not
// close. Only http and https links become links.
std::optional<std::string> inlineHtml(std::string_view text);
// A label of the line: rich text when it parses, else the text as plain.
QLabel* text(const std::string& localized);

}  // namespace L10nMarkdown

}  // namespace vantorel
