/*
 * Writes a stamp's seven numbers as one line of decimals with separators, and takes a stamp from
 * an lstat of a path, so a link is stamped as itself rather than followed. The owned-string form
 * of words() formats into a stack buffer and copies the result out.
 */
#include "qevkit/review/records/qev_record_stamp.h"

#include <charconv>

namespace qevkit {

std::string QevRecordStamp::words() const {
    std::array<char, kWordsCapacity> buffer{};
    return std::string(words(buffer));
}

std::string_view QevRecordStamp::words(std::array<char, kWordsCapacity>& buffer) const {
    char* at = buffer.data();
    char* const end = buffer.data() + buffer.size();
    // Each value is written in decimal, then its separator if room remains. Seven 64-bit values of
    // at most 20 characters each, plus six separators, fit within the 160-byte buffer.
    auto number = [&](auto value, char after) {
        at = std::to_chars(at, end, value).ptr;
        if (after && at < end) *at++ = after;
    };
    number(dev, ':');
    number(ino, ':');
    number(size, ':');
    number(sec, '.');
    number(nsec, ':');
    number(csec, '.');
    number(cnsec, 0);
    return {buffer.data(), static_cast<std::size_t>(at - buffer.data())};
}

std::optional<QevRecordStamp> QevRecordStamp::of(const std::string& path) {
    struct stat st {};
    // A failing lstat, as for a vanished path, gives no stamp.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return of(st);
}

QevRecordStamp QevRecordStamp::of(const struct stat& st) {
    return QevRecordStamp{static_cast<std::int64_t>(st.st_dev),          static_cast<std::uint64_t>(st.st_ino),
                          static_cast<std::int64_t>(st.st_size),         static_cast<std::int64_t>(st.st_mtim.tv_sec),
                          static_cast<std::int64_t>(st.st_mtim.tv_nsec), static_cast<std::int64_t>(st.st_ctim.tv_sec),
                          static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

}  // namespace qevkit
