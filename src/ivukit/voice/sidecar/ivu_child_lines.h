#pragma once
#include <functional>
#include <string>

namespace ivukit::IvuChildLines {

// Reads `fd` to its end, emitting each line (the line splitter's rules), and
// closes it.
void readToEnd(int fd, const std::function<void(std::string)>& emit);

}  // namespace ivukit::IvuChildLines
