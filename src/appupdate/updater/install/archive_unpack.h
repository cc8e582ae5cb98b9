#pragma once
#include <cstdint>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>

namespace appupdate {

// Unpacks a gzip tarball into a new folder, taking only regular files,
// folders and relative links that stay inside it. The whole archive is read
// once to judge every entry before anything is written; absolute paths,
// "..", hard links, devices, FIFOs, sockets, set-id bits, more than
// `maxEntries` entries or more than `maxBytes` in all refuse it. Writes
// never follow a link, so nothing lands outside `destination`.
namespace ArchiveUnpack {

inline constexpr std::int64_t kMaxEntries = 50'000;
inline constexpr std::int64_t kMaxBytes = std::int64_t(2) << 30;

struct Limits {
    std::int64_t maxEntries = kMaxEntries;
    std::int64_t maxBytes = kMaxBytes;
};

inline constexpr std::string_view kStopped = "stopped";

// `destination` must not exist; it is made 0755. The error says why. A stop
// requested through `stop` ends the unpack before its next entry, with the
// error `kStopped`; what was written stays for the caller to remove.
std::expected<void, std::string> unpack(const std::string& archive, const std::string& destination, Limits limits = {},
                                        std::stop_token stop = {});

}  // namespace ArchiveUnpack

}  // namespace appupdate
