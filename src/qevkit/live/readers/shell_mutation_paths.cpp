#include <string_view>

#include "qevkit/live/readers/transcript_path_attributor.h"

// A shallow reading of shell command lines: quotes and backslashes as a shell
// reads them, a handful of file commands, in-place sed and perl, and output
// redirection. Variables, globs, subshells and pipes are not understood; the
// caller drops words that do not resolve inside the repository.

namespace qevkit {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Walks the text with the quoting rules shared by segments and words:
// `plain(c, i)` sees each character outside quotes and returns how many
// extra characters it consumed; quoted and escaped characters go to `buffer`.
template <class Plain>
void scan(std::string_view text, std::string& buffer, Plain plain) {
    char quote = 0;
    bool escape = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (escape) {
            buffer += c;
            escape = false;
        } else if (c == '\\' && quote != '\'') {
            escape = true;  // a trailing backslash is simply dropped
        } else if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                buffer += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else {
            i += plain(c, i);
        }
    }
}

std::string_view commandName(const std::string& word) {
    auto slashTrimmed = std::string_view(word);
    while (slashTrimmed.size() > 1 && slashTrimmed.back() == '/') slashTrimmed.remove_suffix(1);
    auto slash = slashTrimmed.rfind('/');
    return slash == std::string_view::npos || slashTrimmed.size() == 1 ? slashTrimmed : slashTrimmed.substr(slash + 1);
}

}  // namespace

std::vector<std::string> TranscriptPathAttributor::shellSegments(std::string_view command) {
    std::vector<std::string> segments;
    std::string buffer;
    auto endSegment = [&] {
        std::string s = trimmed(buffer);
        if (!s.empty()) segments.push_back(std::move(s));
        buffer.clear();
    };
    scan(command, buffer, [&](char c, std::size_t i) -> std::size_t {
        if (c == ';' || c == '\n') {
            endSegment();
            return 0;
        }
        if ((c == '&' || c == '|') && i + 1 < command.size() && command[i + 1] == c) {
            endSegment();
            return 1;
        }
        buffer += c;
        return 0;
    });
    endSegment();
    return segments;
}

std::vector<std::string> TranscriptPathAttributor::shellTokens(std::string_view segment) {
    std::vector<std::string> words;
    std::string buffer;
    auto endWord = [&] {
        if (!buffer.empty()) words.push_back(std::move(buffer));
        buffer.clear();
    };
    scan(segment, buffer, [&](char c, std::size_t i) -> std::size_t {
        if (isSpace(c)) {
            endWord();
            return 0;
        }
        if (c == '>') {
            endWord();
            if (i + 1 < segment.size() && segment[i + 1] == '>') {
                words.emplace_back(">>");
                return 1;
            }
            words.emplace_back(">");
            return 0;
        }
        buffer += c;
        return 0;
    });
    endWord();
    return words;
}

std::vector<std::string> TranscriptPathAttributor::shellMutationPaths(std::string_view command) {
    std::vector<std::string> paths;
    for (const auto& segment : shellSegments(command)) {
        auto words = shellTokens(segment);
        if (words.empty()) continue;
        std::string_view name = commandName(words.front());
        std::vector<std::string> args;
        for (std::size_t i = 1; i < words.size(); ++i)
            if (!words[i].starts_with('-') && words[i] != ">" && words[i] != ">>") args.push_back(words[i]);
        auto anyWord = [&](auto pred) {
            for (const auto& w : words)
                if (pred(w)) return true;
            return false;
        };
        if (name == "touch" || name == "rm" || name == "rmdir" || name == "mkdir" || name == "tee" || name == "mv") {
            paths.insert(paths.end(), args.begin(), args.end());
        } else if (name == "cp" || name == "install") {
            if (!args.empty()) paths.push_back(args.back());
        } else if (name == "sed") {
            if (!args.empty() && anyWord([](const std::string& w) { return w.starts_with("-i"); }))
                paths.push_back(args.back());
        } else if (name == "perl") {
            if (!args.empty() && anyWord([](const std::string& w) { return w.find("pi") != std::string::npos; }))
                paths.push_back(args.back());
        }
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == ">" || words[i] == ">>") paths.push_back(words[i + 1]);
    }
    return paths;
}

}  // namespace qevkit
