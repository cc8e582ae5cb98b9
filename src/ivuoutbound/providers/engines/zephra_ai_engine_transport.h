#pragma once
#include <expected>
#include <functional>
#include <stop_token>
#include <string>

#include "ivuoutbound/providers/engines/zephra_ai_event_stream.h"
#include "qevkit/foundation/http/http_client.h"

namespace ivuoutbound {

struct ZephraAIEngineError {
    enum class Kind { status, notRuled, keyNotSaved, keyUnreadable, signInExpired, transport };
    Kind kind = Kind::transport;
    long status = 0;              // for status
    qevkit::HttpError transport;  // for transport: the client's own failure
    static ZephraAIEngineError of(Kind k, long s = 0) { return {k, s, {}}; }
    bool operator==(const ZephraAIEngineError& other) const { return kind == other.kind && status == other.status; }
};

namespace ZephraAIIvuEngines {

inline constexpr std::chrono::seconds kChatTimeout{60};

// The only way the assistant's outward engines send: the address must be a
// loopback model server or exactly a provider's chat endpoint, checked again
// here before a byte leaves. Through the one HTTP client (no redirects: a
// 3xx is the answer; no cookies; no proxy for loopback). A 200 answer is
// decoded as it arrives and its pieces handed on; any other status ends it
// unread.
std::expected<void, ZephraAIEngineError> stream(const qevkit::HttpRequest& request, ZephraAIEndpoint::Shape shape,
                                                const ZephraAIEventStream::Pieces& pieces, std::stop_token stop);

bool isAllowedAddress(std::string_view url);

// What the engines send through: a request, the shape its answer is decoded
// in, the receiver of the pieces, and the stop token. The live one is
// `stream`; a test hands in another.
using Transport = std::function<std::expected<void, ZephraAIEngineError>(
    const qevkit::HttpRequest& request, ZephraAIEndpoint::Shape shape, const ZephraAIEventStream::Pieces& pieces,
    std::stop_token stop)>;

// `stream` itself. `connectTo` and `caFile` are for tests only: a stand-in
// provider reached under its ruled address and trusted through a test authority.
Transport liveTransport(std::string connectTo = {}, std::string caFile = {});

// A short machine text for the log: never the request, never a key.
std::string describe(const ZephraAIEngineError& error);

}  // namespace ZephraAIIvuEngines

}  // namespace ivuoutbound
