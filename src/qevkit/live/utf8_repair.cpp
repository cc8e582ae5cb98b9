#include "qevkit/live/utf8_repair.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <cstring>

namespace qevkit {

namespace {

// The end of the run of ASCII bytes that starts at `i`, eight at a time.
int32_t asciiRunEnd(const uint8_t* s, int32_t i, int32_t length) {
    while (length - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ULL) break;
        i += 8;
    }
    while (i < length && s[i] < 0x80) ++i;
    return i;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    // Most transcripts are valid throughout: checked at memory speed and
    // copied whole.
    if (simdjson::validate_utf8(bytes.data(), bytes.size())) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        int32_t run = asciiRunEnd(s, i, length);
        if (run > i) {
            out.append(bytes.data() + i, static_cast<std::size_t>(run - i));
            i = run;
            continue;
        }
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, static_cast<std::size_t>(i - start));
    }
    return out;
}

}  // namespace qevkit
