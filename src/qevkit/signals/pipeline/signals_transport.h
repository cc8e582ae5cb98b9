#pragma once
#include <string_view>

namespace qevkit {

// Carries one batch's bytes to the service: true when it was accepted.
// Blocking; called off the GUI thread, at most once per daily step.
class SignalsTransport {
public:
    virtual ~SignalsTransport() = default;
    virtual bool send(std::string_view bytes) = 0;
    // False when nothing can leave the machine: the screens then say so
    // instead of promising a daily batch.
    virtual bool reachesService() const { return true; }
};

// Nothing leaves the machine: the transport when no endpoint is configured.
class SignalsNoTransport final : public SignalsTransport {
public:
    bool send(std::string_view) override { return false; }
    bool reachesService() const override { return false; }
};

}  // namespace qevkit
