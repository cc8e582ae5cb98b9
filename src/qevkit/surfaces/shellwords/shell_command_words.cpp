/*
 * Splits a hook command line into words for a small subset of shell quoting and expands ~, $HOME
 * and $CLAUDE_PROJECT_DIR within a word. split walks the line character by character through three
 * states: outside quotes, in single quotes and in double quotes. It returns nothing for whatever
 * it will not interpret: operators, command substitution, a comment, a trailing backslash, an
 * unclosed quote, or "$" in single quotes. An escaped dollar travels as kLiteralDollar, so expand
 * can tell it from a variable and turn it back into "$" only after substitution.
 */
#include "qevkit/surfaces/shellwords/shell_command_words.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace qevkit::ShellCommandWords {

namespace {

// The line cut into user-perceived characters (extended grapheme clusters).
std::vector<std::string_view> characters(std::string_view line) {
    std::vector<std::string_view> out;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, line.data(), static_cast<int64_t>(line.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failure to open the text also sets status, so this one test covers both calls.
    if (U_FAILURE(status) || !it) {
        utext_close(text);
        // Without ICU's data, fall back to single bytes: every character
        // that matters to the rules below is ASCII.
        for (std::size_t i = 0; i < line.size(); ++i) out.push_back(line.substr(i, 1));
        return out;
    }
    it->setText(text, status);
    int32_t start = it->first();
    // For UTF-8 text the break positions are byte offsets, so they slice `line` directly.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    utext_close(text);
    return out;
}

bool isOperator(std::string_view c) {
    return c == ";" || c == "&" || c == "|" || c == "<" || c == ">" || c == "(" || c == ")" || c == "`";
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a value that contains `from` is not replaced
    // a second time.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

std::optional<std::vector<std::string>> split(std::string_view line) {
    enum class State { outside, single, doubled } state = State::outside;
    std::vector<std::string> words;
    std::string word;
    bool started = false;
    const auto cs = characters(line);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const std::string_view c = cs[i];
        const std::string_view next = i + 1 < cs.size() ? cs[i + 1] : std::string_view{};
        switch (state) {
            case State::outside:
                if (c == " " || c == "\t" || c == "\n") {
                    // Only a started word is pushed: runs of blanks add nothing, while a word
                    // begun by quotes may be empty.
                    if (started) words.push_back(std::move(word));
                    word.clear();
                    started = false;
                } else if (c == "'" || c == "\"") {
                    state = c == "'" ? State::single : State::doubled;
                    // Marking the word started lets '' or "" yield an empty word.
                    started = true;
                } else if (c == "\\") {
                    if (i + 1 >= cs.size()) return std::nullopt;
                    // Outside quotes a backslash makes the next character literal; \$ becomes
                    // kLiteralDollar, so expand does not read it as a variable.
                    word += next == "$" ? kLiteralDollar : next;
                    started = true;
                    ++i;
                } else if (isOperator(c) || (c == "$" && next == "(")) {
                    return std::nullopt;
                } else if (c == "#" && !started) {
                    return std::nullopt;
                } else {
                    word += c;
                    started = true;
                }
                break;
            case State::single:
                if (c == "'")
                    state = State::outside;
                else if (c == "$")
                    return std::nullopt;
                else
                    word += c;
                break;
            case State::doubled:
                if (c == "\"") {
                    state = State::outside;
                } else if (c == "\\" && next == "$") {
                    word += kLiteralDollar;
                    ++i;
                } else if (c == "\\" && (next == "`" || next == "\"" || next == "\\")) {
                    word += next;
                    ++i;
                } else if (c == "`" || (c == "$" && next == "(")) {
                    return std::nullopt;
                } else {
                    word += c;
                }
                break;
        }
    }
    // An unclosed quote refuses the whole line.
    if (state != State::outside) return std::nullopt;
    if (started) words.push_back(std::move(word));
    return words;
}

std::optional<std::string> expand(std::string_view word, std::string_view home, std::string_view projectDir) {
    std::string out;
    // Only "~" alone or a leading "~/" expands; ~user stays as written.
    if (word == "~")
        out = home;
    else if (word.starts_with("~/"))
        out = std::string(home) + std::string(word.substr(1));
    else
        out = word;
    const std::pair<std::string_view, std::string_view> vars[] = {{"CLAUDE_PROJECT_DIR", projectDir}, {"HOME", home}};
    for (const auto& [name, value] : vars) {
        const std::string braced = "${" + std::string(name) + "}";
        const std::string bare = "$" + std::string(name);
        const bool used = out.find(braced) != std::string::npos || out.find(bare) != std::string::npos;
        // A value holding "$" would be read as a variable of its own.
        if (used && value.find('$') != std::string_view::npos) return std::nullopt;
        replaceAll(out, braced, value);
        replaceAll(out, bare, value);
    }
    // Any "$" left over, an unknown variable such as $USER for instance, refuses the word; escaped
    // dollars are still kLiteralDollar at this point and pass.
    if (out.find('$') != std::string::npos) return std::nullopt;
    // Done last so that restored dollars are never taken for variables: split's \$HOME ends up as
    // the literal $HOME.
    replaceAll(out, kLiteralDollar, "$");
    return out;
}

}  // namespace qevkit::ShellCommandWords
