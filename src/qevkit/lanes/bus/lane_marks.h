#pragma once
#include <cstddef>
#include <expected>
#include <set>
#include <string>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

// The one format of a lane's seen marks (".seen" in its folder) and of this
// application's broadcast read marks: UTF-8, one file name per line, empty
// lines ignored; written sorted with a line feed after each name.
namespace LaneMarks {

inline constexpr std::size_t kMaxBytes = 64u * 1024 * 1024;
inline constexpr const char* kSeenFile = ".seen";

using Lines = std::set<std::string>;
using Result = std::expected<Lines, OnboardingFileIO::Failure>;

// Absent reads as empty; every other refusal is an open failure carrying
// why: the read's own error, EFBIG over the cap, EINVAL for what is not a
// regular file, EILSEQ for text that is not UTF-8.
Result decode(const QevSafeRead::Outcome& outcome);
Result readLines(const std::string& path);
Result readLinesIn(int folderFd, const std::string& name);
std::string format(const Lines& lines);

}  // namespace LaneMarks

}  // namespace qevkit
