#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qevkit {

// Cuts a server-sent event stream into its lines as the bytes arrive: a line
// ends at LF, CR or CRLF (a CRLF split across two chunks is still one break).
// A line longer than the cap ends the stream, so a peer that never sends a
// break cannot make us hold an unbounded line.
class EventStreamLines {
public:
    static constexpr std::size_t kLineCap = 1024 * 1024;
    // Receives each line without its break; false stops the stream.
    using Line = std::function<bool(std::string_view line)>;

    explicit EventStreamLines(std::size_t lineCap = kLineCap) : cap_(lineCap) {}

    // False once the stream has ended: the consumer stopped or a line ran
    // over the cap; further bytes are then ignored.
    bool feed(std::string_view chunk, const Line& line);
    // The body ended: a last line without its break still counts.
    void finish(const Line& line);

    bool overLong() const { return overLong_; }
    bool stopped() const { return stopped_; }

private:
    std::size_t cap_;
    std::string pending_;
    bool afterCr_ = false;
    bool overLong_ = false;
    bool stopped_ = false;
};

}  // namespace qevkit
