#pragma once

namespace ivukit {

// The floating orb's three sizes: the orb-size setting and the orb's own
// measures share this one type.
enum class IvuOrbSize { small, medium, large };

}  // namespace ivukit
