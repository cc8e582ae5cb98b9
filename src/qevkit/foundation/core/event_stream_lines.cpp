/*
 * Splits streamed bytes into lines, carrying the partial line and whether the last byte was CR
 * from one feed to the next. finish flushes what remains; once stopped or over-long, both ignore
 * their input.
 */
#include "qevkit/foundation/core/event_stream_lines.h"

namespace qevkit {

bool EventStreamLines::feed(std::string_view chunk, const Line& line) {
    if (overLong_ || stopped_) return false;
    for (const char c : chunk) {
        // An LF right after a CR, even at the start of the next chunk, closes the same CRLF and
        // yields no empty line.
        if (afterCr_ && c == '\n') {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (c == '\n' || c == '\r') {
            if (!line(pending_)) {
                stopped_ = true;
                return false;
            }
            pending_.clear();
            continue;
        }
        if (pending_.size() >= cap_) {
            overLong_ = true;
            pending_.clear();
            return false;
        }
        pending_ += c;
    }
    return true;
}

void EventStreamLines::finish(const Line& line) {
    if (overLong_ || stopped_) return;
    // An empty remainder gives no extra line.
    if (!pending_.empty() && !line(pending_)) stopped_ = true;
    pending_.clear();
}

}  // namespace qevkit
