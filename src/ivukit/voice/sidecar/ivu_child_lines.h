#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ivukit::IvuChildLines {

// A null-ended pointer list over `strings`, for posix_spawn's arguments and
// environment; the strings must outlive it.
std::vector<char*> spawnList(std::vector<std::string>& strings);
// Reads `fd` to its end, emitting each line (the line splitter's rules), and
// closes it.
void readToEnd(int fd, const std::function<void(std::string)>& emit);

}  // namespace ivukit::IvuChildLines
