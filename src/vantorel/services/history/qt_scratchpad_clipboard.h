#pragma once
#include "qevkit/history/scratchpad/scratchpad_clipboard.h"

namespace vantorel {

// The scratchpad's copies on the desktop's clipboard: emptied, then one
// plain text set; a clipboard that does not hold the text afterwards
// refused the write.
class QtScratchpadClipboard final : public qevkit::history::KestruneScratchpadClipboard {
public:
    std::expected<void, std::string> write(const std::string& text) override;
};

}  // namespace vantorel
