/*
 * Paces the typing-out of an answer line by line, counting user-perceived characters rather than
 * bytes. revealBoundaries gives the byte offset after each character; timing turns the count into
 * a duration and step count, visibleCount into how many characters show at an elapsed time, and
 * shown cuts the line there. display puts together the whole revealed lines and the line still
 * typing, and decides the caret.
 */
#include "ivukit/chat/model/ivu_reveal.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit::IvuReveal {

namespace {

// The byte offsets after each user-perceived character.
std::vector<std::size_t> revealBoundaries(std::string_view line) {
    std::vector<std::size_t> ends;
    if (qevkit::UnicodeText::isAscii(line)) {
        // ASCII: every byte is a character except CR LF, which is one.
        for (std::size_t i = 0; i < line.size(); ++i)
            if (!(line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')) ends.push_back(i + 1);
        return ends;
    }
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), static_cast<int32_t>(line.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If ICU cannot make the iterator, the line has no boundaries and counts as zero characters.
    if (U_FAILURE(status) || !it) return ends;
    it->setText(text);
    int32_t start = it->first();
    std::size_t bytes = 0;
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        std::string piece;
        // Each grapheme is converted back to UTF-8 so the running total stays in bytes of the
        // original line.
        text.tempSubStringBetween(start, end).toUTF8String(piece);
        bytes += piece.size();
        ends.push_back(bytes);
    }
    return ends;
}

}  // namespace

std::size_t characterCount(std::string_view line) { return revealBoundaries(line).size(); }

Timing timing(std::string_view line) {
    const auto n = static_cast<double>(characterCount(line));
    // 60 characters give 10 steps and 540 ms, so 0.54 s; 10 characters give 2 steps raised to 6
    // and 90 ms raised to 0.24 s; 200 characters give 33 steps and 1.8 s cut to 0.9 s.
    const int steps = std::clamp(static_cast<int>(std::lround(n / charactersPerStep)), minSteps, maxSteps);
    const long ms = std::lround(n * secondsPerCharacter * 1000);
    const double seconds = ms >= 240 ? static_cast<double>(std::min(ms, 900L)) / 1000 : minSeconds;
    return {seconds, steps};
}

int visibleCount(std::string_view line, double elapsed) {
    const Timing t = timing(line);
    const auto n = static_cast<int>(characterCount(line));
    if (elapsed <= 0 || t.seconds <= 0) return 0;
    if (elapsed >= t.seconds) return n;
    // The line shows in whole steps: 60 characters over 0.54 s in 10 steps, at 0.2 s elapsed,
    // reach step 3, so 18 characters.
    const auto k = std::floor(elapsed / t.seconds * t.steps);
    return std::min(n, static_cast<int>(std::floor(k / t.steps * n)));
}

std::string shown(std::string_view line, double elapsed) {
    const int count = visibleCount(line, elapsed);
    if (count <= 0) return {};
    const auto ends = revealBoundaries(line);
    // ends[count − 1] is the byte offset just past the count-th character, so no character is
    // split.
    if (static_cast<std::size_t>(count) >= ends.size()) return std::string(line);
    return std::string(line.substr(0, ends[static_cast<std::size_t>(count) - 1]));
}

Display display(const std::vector<std::string>& lines, int revealed, std::optional<Current> current, bool finished) {
    const int r = std::clamp(revealed, 0, static_cast<int>(lines.size()));
    std::vector<std::string> pieces(lines.begin(), lines.begin() + r);
    bool typing = false;
    // A current line is used only when it lies past the revealed ones and inside the list.
    if (current && current->index >= r && current->index < static_cast<int>(lines.size())) {
        const auto& line = lines[static_cast<std::size_t>(current->index)];
        std::string partial = shown(line, current->elapsed);
        // Comparing byte lengths tells whether the line is still typing.
        typing = partial.size() < line.size();
        if (typing && !partial.empty()) pieces.push_back(std::move(partial));
    }
    std::string text;
    for (const auto& piece : pieces) {
        if (&piece != &pieces.front()) text += ' ';
        text += piece;
    }
    return {std::move(text), typing || !finished};
}

}  // namespace ivukit::IvuReveal
