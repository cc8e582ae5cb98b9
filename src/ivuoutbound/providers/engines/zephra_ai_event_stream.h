#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/foundation/core/event_stream_lines.h"

namespace ivuoutbound {

// Turns a streamed chat answer ("data:" lines of a server-sent event stream)
// into its text pieces as the bytes arrive, one line at a time (LF, CR or
// CRLF), without keeping the body. "[DONE]" ends it; other lines that carry
// no text are skipped; a line above 1 MiB ends it as over long.
class ZephraAIEventStream {
public:
    // Receives each piece in order (an empty piece too); false stops the stream.
    using Pieces = std::function<bool(std::string_view piece)>;

    ZephraAIEventStream(ZephraAIEndpoint::Shape shape, Pieces pieces);

    // Feeds the next bytes; false once the stream is done ("[DONE]" or a
    // consumer that stopped), after which further bytes are ignored.
    bool feed(std::string_view bytes);
    // The body ended: a last line without its line break still counts.
    void finish();
    bool done() const { return done_; }
    // The stream ended at a line above the cap: the answer is cut, not whole.
    bool overLong() const { return lines_.overLong(); }

    // The text one event's data carries for the shape, or none.
    static std::optional<std::string> delta(std::string_view payload, ZephraAIEndpoint::Shape shape);

private:
    void line(std::string_view text);
    ZephraAIEndpoint::Shape shape_;
    Pieces pieces_;
    qevkit::EventStreamLines lines_;
    bool done_ = false;
};

}  // namespace ivuoutbound
