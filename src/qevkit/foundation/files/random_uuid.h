#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace qevkit {

// A fresh random (version 4) UUID in upper-case hyphenated form, 36
// characters, from the kernel's random source; the error number when that
// source cannot be read.
std::expected<std::string, int> randomUuidString();

// Whether `text` has that hyphenated shape (hex digits of either case).
bool isUuidString(std::string_view text);

}  // namespace qevkit
