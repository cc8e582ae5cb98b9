#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Keeps a repository's .qev folder from growing without bound: rotates the
// review log once it is large and moves old finding records into
// findings/archive, always keeping the newest record and the newest
// complete, non-seed one. Everything happens by atomic moves inside folders
// walked below the repository without following a link; no record is ever
// deleted, and a rotation cut short by a crash is completed by the next
// pass without losing a log. Errors are swallowed: the next pass tries again.
namespace QevOperationalHygiene {

inline constexpr std::uint64_t logMaxBytes = 1'000'000;
inline constexpr int logMaxRotated = 3;
inline constexpr int findingsArchiveAgeDays = 30;

// Rotates <qevRoot>/logs/qev.log, then archives <qevRoot>/findings. The
// folder holding `qevRoot` is the trusted root of the walk.
void runOnce(const std::string& qevRoot, const Clock& clock);

// <folder>/<logFileName> of `maxBytes` or more becomes <name>.1, older
// rotations move up one into the first free number (the oldest, at
// <name>.<maxRotated>, is dropped only when every number is taken), and a
// fresh empty log is made. `folder` is walked below `root`.
void rotateLog(const std::string& root, const std::string& folder, const std::string& logFileName,
               std::uint64_t maxBytes, int maxRotated);

// Moves the .json files of `folder` last modified more than
// `archiveAgeDays` before `now` into <folder>/archive (a file of the same
// name there is replaced); the number moved.
int archiveStaleFindings(const std::string& root, const std::string& folder, int archiveAgeDays, TimePoint now,
                         bool retainNewestRecord);

// For the review event bus: the pass it runs once, with a .qev folder.
std::function<void(const std::string& qevFolder)> eventBusHook(std::shared_ptr<const Clock> clock);

}  // namespace QevOperationalHygiene

}  // namespace qevkit
