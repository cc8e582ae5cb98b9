#include "ivukit/orb/binding/ivu_orb_changes.h"

#include <algorithm>

namespace ivukit {

IvuOrbChanges::Token IvuOrbChanges::listen(std::function<void()> listener) {
    auto held = std::make_shared<std::function<void()>>(std::move(listener));
    listeners_.push_back(held);
    return held;
}

void IvuOrbChanges::announce() {
    std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
    // A listener may listen or let go while it runs: go over a copy.
    const auto current = listeners_;
    for (const auto& weak : current)
        if (auto listener = weak.lock()) (*listener)();
}

}  // namespace ivukit
