#pragma once
#include <string>

#include "ivukit/brain/local/ivu_model_transport.h"

namespace ivuoutbound {

// The local model server reached through the outward HTTP client: only
// plain http to 127.0.0.1:11434 and only its chat, list and details
// endpoints; any other address is refused before anything is sent.
class IvuLocalModelTransport final : public ivukit::IvuModelTransport {
public:
    IvuLocalModelTransport() = default;
    // Tests only: the connection for 127.0.0.1:11434 goes to this port on
    // the loopback interface; the addresses checked and sent stay the same.
    static IvuLocalModelTransport reachingStandIn(int port);

    std::expected<ivukit::IvuModelReply, ivukit::IvuModelTransportError> fetch(
        const ivukit::IvuModelRequest& request) override;
    std::expected<long, ivukit::IvuModelTransportError> stream(const ivukit::IvuModelRequest& request, const Body& body,
                                                               std::stop_token stop) override;

    // Whether the address is one of the server's three endpoints.
    static bool allowed(const std::string& url);

private:
    std::string connectTo_;
};

}  // namespace ivuoutbound
