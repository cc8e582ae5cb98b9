#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// One lstat of a record file (links not followed). Any change of device,
// inode, size, modification or status-change time makes a new stamp.
struct QevRecordStamp {
    std::int64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t sec = 0;
    std::int64_t nsec = 0;
    std::int64_t csec = 0;
    std::int64_t cnsec = 0;

    bool operator==(const QevRecordStamp&) const = default;
    // "dev:ino:size:sec.nsec:csec.cnsec"
    std::string words() const;
    // The same written into `buffer`, which the answer views.
    static constexpr std::size_t kWordsCapacity = 160;
    std::string_view words(std::array<char, kWordsCapacity>& buffer) const;
    static std::optional<QevRecordStamp> of(const std::string& path);
    // From an lstat already taken.
    static QevRecordStamp of(const struct stat& st);
};

}  // namespace qevkit
