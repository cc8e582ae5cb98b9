/*
 * Drains a descriptor in 16 KiB reads into a line splitter. An interrupted read is retried; end of
 * file or any other error stops reading, after which the unterminated rest is flushed and the
 * descriptor closed.
 */
#include "ivukit/voice/sidecar/ivu_child_lines.h"

#include <unistd.h>

#include <cerrno>

#include "ivukit/voice/sidecar/ivu_line_splitter.h"

namespace ivukit::IvuChildLines {

void readToEnd(int fd, const std::function<void(std::string)>& emit) {
    IvuLineSplitter splitter(emit);
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            splitter.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    splitter.flush();
    ::close(fd);
}

}  // namespace ivukit::IvuChildLines
