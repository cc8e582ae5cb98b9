#pragma once
#include <expected>
#include <string>

namespace qevkit {

// A fresh random (version 4) UUID in upper-case hyphenated form, 36
// characters, from the kernel's random source; the error number when that
// source cannot be read.
std::expected<std::string, int> randomUuidString();

}  // namespace qevkit
