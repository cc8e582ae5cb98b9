#pragma once
#include <cstdint>
#include <expected>
#include <string>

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

// `destination` must not exist; it is made 0755. The error says why.
std::expected<void, std::string> unpack(const std::string& archive, const std::string& destination, Limits limits = {});

}  // namespace ArchiveUnpack

}  // namespace appupdate
