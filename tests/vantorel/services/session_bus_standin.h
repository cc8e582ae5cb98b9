#pragma once
#include <filesystem>
#include <string>

// A test program starts itself again on a private session bus as the
// stand-in for a desktop service; the stand-in appends what it was asked
// to the file this variable names.
namespace standintest {

inline constexpr const char* kRecordFlag = "VANTOREL_STANDIN_RECORD";

// This test program, to start again as the stand-in.
inline std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace standintest
