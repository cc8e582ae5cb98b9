/*
 * Sends every outward chat request and turns its HTTP outcome into one engine error. stream first
 * checks the address, then feeds each 200 chunk through a ZephraAIEventStream while the client
 * runs. Afterwards it sorts the outcome in a fixed order: status, over-long line, transport
 * failure, and the decoder's own early stop. liveTransport wraps stream, and describe gives an
 * error's log text.
 */
#include "ivuoutbound/providers/engines/zephra_ai_engine_transport.h"

#include <algorithm>

namespace ivuoutbound::ZephraAIIvuEngines {

namespace {
// Far above any streamed chat answer; an endless one ends here.
constexpr std::int64_t kEngineStreamCap = 16 << 20;
}  // namespace

// Accepted when the address is a loopback address or exactly matches any provider's chat endpoint.
bool isAllowedAddress(std::string_view url) {
    if (ZephraAIEndpoint::isLoopback(url)) return true;
    return std::ranges::any_of(qevkit::ZephraAIProviders::allCases,
                               [&](qevkit::ZephraAIProvider p) { return ZephraAIEndpoint::isRuled(url, p); });
}

std::expected<void, ZephraAIEngineError> stream(const qevkit::HttpRequest& request, ZephraAIEndpoint::Shape shape,
                                                const ZephraAIEventStream::Pieces& pieces, std::stop_token stop) {
    if (!isAllowedAddress(request.url))
        return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled));
    ZephraAIEventStream decoder(shape, pieces);
    // Keeps the last status the client reported through the sink; 0 means no chunk arrived.
    long answered = 0;
    const qevkit::HttpChunks sink = [&](long status, std::string_view chunk) {
        answered = status;
        // Returning false tells the client to stop the transfer, so a non-200 body is never
        // decoded; a false from the decoder (done or stopped) ends it too.
        if (status != 200) return false;
        return decoder.feed(chunk);
    };
    const auto reply = qevkit::HttpClient::perform(request, kEngineStreamCap, &sink, stop);
    // A status seen in the sink is checked first, so a transfer stopped at a non-200 is reported
    // as that status even when the reply is an error.
    if (answered != 0 && answered != 200) {
        return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::status, answered));
    }
    if (reply && reply->status != 200) {
        return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::status, reply->status));
    }
    // Checked before the transport error, so a stream cut at an over-long line is reported as
    // tooLarge whatever the client returned.
    if (decoder.overLong()) {
        ZephraAIEngineError error = ZephraAIEngineError::of(ZephraAIEngineError::Kind::transport);
        error.transport = {qevkit::HttpError::Kind::tooLarge, "event line above the cap"};
        return std::unexpected(error);
    }
    // The decoder ending the transfer at "[DONE]" is the normal end.
    if (!reply &&
        !(decoder.done() && reply.error().kind == qevkit::HttpError::Kind::cancelled && !stop.stop_requested())) {
        // Any other failure, including a cancel through the caller's stop token, is passed on with
        // the client's own error.
        ZephraAIEngineError error = ZephraAIEngineError::of(ZephraAIEngineError::Kind::transport);
        error.transport = reply.error();
        return std::unexpected(error);
    }
    // Flushes a last line that has no line break; if the decoder is already done, this adds
    // nothing.
    decoder.finish();
    return {};
}

Transport liveTransport(std::string connectTo, std::string caFile) {
    return [connectTo = std::move(connectTo), caFile = std::move(caFile)](
               const qevkit::HttpRequest& request, ZephraAIEndpoint::Shape shape,
               const ZephraAIEventStream::Pieces& pieces, std::stop_token stop) {
        // With neither value set the request goes out unchanged; otherwise a copy carries the
        // routing and the authority file.
        if (connectTo.empty() && caFile.empty()) return stream(request, shape, pieces, std::move(stop));
        qevkit::HttpRequest routed = request;
        routed.connectTo = connectTo;
        routed.caFile = caFile;
        return stream(routed, shape, pieces, std::move(stop));
    };
}

std::string describe(const ZephraAIEngineError& error) {
    using Kind = ZephraAIEngineError::Kind;
    switch (error.kind) {
        case Kind::status: return "status-" + std::to_string(error.status);
        case Kind::notRuled: return "not-ruled";
        case Kind::keyNotSaved: return "key-not-saved";
        case Kind::keyUnreadable: return "key-unreadable";
        case Kind::signInExpired: return "sign-in-expired";
        // The transport kind is written as its numeric enum value, with no message text.
        case Kind::transport: return "transport-" + std::to_string(static_cast<int>(error.transport.kind));
    }
    // Reached only for a kind outside the enum.
    return "engine-failed";
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
