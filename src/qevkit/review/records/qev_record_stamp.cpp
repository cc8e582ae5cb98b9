#include "qevkit/review/records/qev_record_stamp.h"

namespace qevkit {

std::string QevRecordStamp::words() const {
    return std::to_string(dev) + ":" + std::to_string(ino) + ":" + std::to_string(size) + ":" + std::to_string(sec) +
           "." + std::to_string(nsec) + ":" + std::to_string(csec) + "." + std::to_string(cnsec);
}

std::optional<QevRecordStamp> QevRecordStamp::of(const std::string& path) {
    struct stat st {};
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
