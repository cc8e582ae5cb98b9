#pragma once
#include <cstddef>

namespace vantorel {

// Up to this many reviews, a screen makes what it shows from them in place
// on the GUI thread: a hop to the worker pool and back would cost more than
// the work. Beyond, it is made on the pool from the shared list.
inline constexpr std::size_t kReviewsMadeInPlace = 400;

}  // namespace vantorel
