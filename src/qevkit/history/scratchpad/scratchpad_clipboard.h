#pragma once
#include <expected>
#include <string>

namespace qevkit::history {

// Where a scratchpad copy goes: the desktop's clipboard in the application,
// a recording one in tests. A write empties the clipboard first, then puts
// one plain text on it.
class KestruneScratchpadClipboard {
public:
    // The one failure's text (not localised).
    static constexpr const char* kWriteFailed = "The system clipboard rejected the write.";
    virtual ~KestruneScratchpadClipboard() = default;
    virtual std::expected<void, std::string> write(const std::string& text) = 0;
};

}  // namespace qevkit::history
