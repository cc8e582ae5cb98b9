#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace ivukit {

// Change announcements of a main-thread object: every listener runs on each
// `announce` for as long as the token `listen` gave it is kept.
class IvuOrbChanges {
public:
    using Token = std::shared_ptr<void>;

    [[nodiscard]] Token listen(std::function<void()> listener);
    void announce();

private:
    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

}  // namespace ivukit
