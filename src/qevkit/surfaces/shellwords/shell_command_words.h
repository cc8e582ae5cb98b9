#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit {

// A hook's command line split the way a POSIX shell splits the simple cases,
// so we can tell which script it runs. Whatever is not modelled (operators,
// substitutions, comments, unknown variables, open quotes) makes the line
// unrecognised rather than guessed at.
namespace ShellCommandWords {

// Stands in a word for a dollar sign that was escaped, so expansion leaves
// it alone; expand() turns it back into "$".
inline constexpr std::string_view kLiteralDollar = "\xEE\x80\x80";  // U+E000

// The words, or nothing when the line cannot be split safely. A line of
// blanks gives no words. Reads user-perceived characters: a quote carrying
// a combining mark is no quote, and CR LF is one (ordinary) character.
std::optional<std::vector<std::string>> split(std::string_view line);

// "~" and "~/..." become the home folder; $CLAUDE_PROJECT_DIR and $HOME (with
// or without braces) their values. Nothing when another variable remains,
// or when a value that is substituted itself holds a "$".
std::optional<std::string> expand(std::string_view word, std::string_view home, std::string_view projectDir);

}  // namespace ShellCommandWords

}  // namespace qevkit
