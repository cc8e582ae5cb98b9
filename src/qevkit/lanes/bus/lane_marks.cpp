/*
 * Turns a QevSafeRead outcome into a sorted set of distinct non-empty lines, or into an open
 * failure carrying an errno value. readLines and readLinesIn differ only in how the file is
 * reached, by path or by name inside an open folder, and both cap the read at kMaxBytes. format
 * turns such a set back into text.
 */
#include "qevkit/lanes/bus/lane_marks.h"

#include <cerrno>

#include "qevkit/foundation/core/utf8_repair.h"

namespace qevkit::LaneMarks {

namespace {

std::unexpected<OnboardingFileIO::Failure> refused(int error) {
    return std::unexpected(OnboardingFileIO::Failure{OnboardingFileIO::Failure::Kind::open, error});
}

}  // namespace

Result decode(const QevSafeRead::Outcome& outcome) {
    using Kind = QevSafeRead::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::absent: return Lines{};
        case Kind::tooLarge: return refused(EFBIG);
        case Kind::notARegularFile: return refused(EINVAL);
        // A failed read that carries no errno still reports one, EIO.
        case Kind::unreadable: return refused(outcome.error != 0 ? outcome.error : EIO);
        case Kind::data: break;
    }
    const std::string& bytes = outcome.bytes;
    // If repair would change any byte, the text is not valid UTF-8 and the whole file is refused
    // rather than partly read.
    if (repairedUtf8(bytes) != bytes) return refused(EILSEQ);
    Lines lines;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        // Either CR or LF ends a line, so a CRLF pair leaves an empty piece that is skipped:
        // "a\r\nb" gives {a, b}.
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        if (end > start) lines.emplace(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

Result readLines(const std::string& path) { return decode(QevSafeRead::regularFileOutcome(path, kMaxBytes)); }

Result readLinesIn(int folderFd, const std::string& name) {
    return decode(QevSafeRead::regularFileOutcomeInFolder(folderFd, name, kMaxBytes));
}

std::string format(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace qevkit::LaneMarks
