#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "ivukit/voice/host/ivu_host_lease.h"

namespace ivukit {

// The lease as a role the process acts on: hosting the assistant's voice,
// or not (and who does, when known). Ticked every five seconds; a process
// that is not the console gives the lease up when asked and stays out of the
// race for fifteen seconds. Runs on one thread.
class IvuHostSession {
public:
    struct Role {
        bool hosting = false;
        std::optional<IvuHostLease::Holder> holder;  // not hosting: who does, when known
        bool operator==(const Role&) const = default;
        static Role hostingRole() { return {true, std::nullopt}; }
        static Role notHosting(std::optional<IvuHostLease::Holder> holder) { return {false, std::move(holder)}; }
    };
    static constexpr std::chrono::seconds tickInterval{5};
    static constexpr std::chrono::seconds yieldGrace{15};

    IvuHostSession(IvuHostLease lease, std::function<void()> requestRelease, const qevkit::Clock& clock,
                   std::function<void(const Role&)> onChange = {});

    const Role& role() const { return role_; }
    void tick();
    void releaseRequested();
    void stop();

private:
    IvuHostLease lease_;
    std::function<void()> requestRelease_;
    const qevkit::Clock& clock_;
    std::function<void(const Role&)> onChange_;
    Role role_;
    std::optional<qevkit::TimePoint> yieldedAt_;

    void setRole(Role role);
};

}  // namespace ivukit
