#pragma once
#include <string>

namespace qevkit {

// Where a copy action puts its text: the whole content is replaced by it.
// Views that copy are handed one, so tests and other hosts can stand in for
// the system clipboard.
class CopyPasteboard {
public:
    virtual ~CopyPasteboard() = default;
    virtual void write(const std::string& text) = 0;
};

}  // namespace qevkit
