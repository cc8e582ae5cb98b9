#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "qevkit/live/readers/transcript_file_stamp.h"

namespace qevkit {

// What path attribution already parsed of one transcript, so the next scan
// reads only the bytes appended since.
struct TranscriptTailState {
    struct Line {
        std::uint64_t offset = 0;     // file offset of the line's first byte
        std::set<std::string> paths;  // repository-relative paths it changed
        bool operator==(const Line&) const = default;
    };

    TranscriptFileStamp stamp;        // of the transcript when this state was made
    std::string cwd;                  // what the paths were resolved against
    std::string gitRoot;              // what they were made relative to
    std::uint64_t window = 0;         // byte window the state was built for
    std::uint64_t committedEnd = 0;   // just past the last line feed parsed
    std::string anchor;               // up to 64 bytes ending at committedEnd
    std::vector<Line> lines;          // lines that yielded paths, in file order
    std::set<std::string> tailPaths;  // from an unterminated last line that parses
    std::uint64_t lastUse = 0;        // set by the attributor when kept

    bool operator==(const TranscriptTailState&) const = default;
};

}  // namespace qevkit
