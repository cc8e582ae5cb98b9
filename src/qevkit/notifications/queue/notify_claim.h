#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::QevNotifyClaim {

// A claim marks one banner as posted: an empty folder in the claims folder,
// created exclusively, so of every process that claims one key exactly one
// wins for as long as the claim exists.
enum class Outcome { claimed, alreadyClaimed, failed };

inline constexpr std::chrono::seconds kPruneAge{608'400};

std::string folder(const std::string& supportFolder);
inline constexpr std::size_t kNameCharacters = 200;
// A key of ASCII letters, digits, "-", "_" and "." of at most 200 characters
// (not "." or "..") as it is. Any other: every other scalar becomes "_", the
// first 200 characters, then "~" and 32 hexadecimal digits of the key's
// SHA-256, so that no two keys share a name.
std::string name(std::string_view key);

// Creates only the claims folder itself (0700), never its parents.
Outcome claim(std::string_view key, const std::string& supportFolder);
// Takes back a claim this process made for a banner that could not be shown.
void release(std::string_view key, const std::string& supportFolder);
// Removes empty claim folders older than `olderThan`; anything else stays.
void prune(const std::string& supportFolder, TimePoint now, std::chrono::seconds olderThan);

}  // namespace qevkit::QevNotifyClaim
