/*
 * Buffers incoming bytes and emits each complete line through the callback; flush emits whatever
 * remains.
 */
#include "ivukit/voice/sidecar/ivu_line_splitter.h"

#include "qevkit/foundation/core/utf8_valid.h"

namespace ivukit {

// Keeps the bytes after the last LF for the next feed: feeding "ab\ncd" emits "ab" and holds "cd".
void IvuLineSplitter::feed(std::string_view bytes) {
    buffer_.append(bytes);
    std::size_t start = 0;
    for (std::size_t lf = buffer_.find('\n'); lf != std::string::npos; lf = buffer_.find('\n', start)) {
        const std::string_view line(buffer_.data() + start, lf - start);
        if (!line.empty() && qevkit::isValidUtf8(line)) emit_(std::string(line));
        start = lf + 1;
    }
    buffer_.erase(0, start);
}

void IvuLineSplitter::flush() {
    if (!buffer_.empty() && qevkit::isValidUtf8(buffer_)) emit_(buffer_);
    buffer_.clear();
}

}  // namespace ivukit
