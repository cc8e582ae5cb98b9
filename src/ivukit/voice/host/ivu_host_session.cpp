/*
 * Turns lease outcomes into a Role and reports each change through onChange. tick keeps a hosting
 * role while the file still names this process, then honours the yield grace, and only then calls
 * acquire. releaseRequested and stop give the lease up. releaseRequested sets yieldedAt_, and tick
 * clears it once fifteen seconds have passed.
 */
#include "ivukit/voice/host/ivu_host_session.h"

namespace ivukit {

IvuHostSession::IvuHostSession(IvuHostLease lease, std::function<void()> requestRelease, const qevkit::Clock& clock,
                               std::function<void(const Role&)> onChange)
    : lease_(std::move(lease)),
      requestRelease_(std::move(requestRelease)),
      clock_(clock),
      onChange_(std::move(onChange)) {}

void IvuHostSession::setRole(Role role) {
    // Equal roles, holder included, trigger no callback, so repeated ticks with the same outcome
    // stay silent.
    if (role == role_) return;
    role_ = std::move(role);
    if (onChange_) onChange_(role_);
}

void IvuHostSession::tick() {
    if (role_.hosting && lease_.holdsLease()) return;
    if (yieldedAt_ && clock_.now() - *yieldedAt_ < yieldGrace) return setRole(Role::notHosting(std::nullopt));
    yieldedAt_.reset();
    const IvuHostLease::Outcome outcome = lease_.acquire();
    switch (outcome.kind) {
        case IvuHostLease::Outcome::Kind::acquired: return setRole(Role::hostingRole());
        case IvuHostLease::Outcome::Kind::unreadable: return setRole(Role::notHosting(std::nullopt));
        case IvuHostLease::Outcome::Kind::heldBy:
            setRole(Role::notHosting(outcome.holder));
            // Only a console process facing a non-console holder asks; any other process waits for
            // the holder to leave.
            if (lease_.shouldAskToRelease(*outcome.holder) && requestRelease_) requestRelease_();
            return;
    }
}

void IvuHostSession::releaseRequested() {
    // The console never yields, and a process that is not hosting has nothing to give up.
    if (lease_.bundleId() == IvuHostLease::consoleBundleId || !role_.hosting) return;
    lease_.release();
    yieldedAt_ = clock_.now();
    setRole(Role::notHosting(std::nullopt));
}

void IvuHostSession::stop() {
    if (role_.hosting) lease_.release();
    setRole(Role::notHosting(std::nullopt));
}

}  // namespace ivukit
